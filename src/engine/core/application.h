#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Scene;
class SceneSource;
class Template;

// Scenes and the application: which scene is active, loading by name or by build index (now or
// at the end of the tick), and quitting.
class Application {
 public:
  static void Attach(Scene* scene, SceneSource* source);
  // Loads now: every entity not marked persistent is destroyed, the new scene's entities are
  // created. A scene that is missing or has errors changes nothing: its problems are logged.
  static bool LoadScene(std::string_view name);
  static bool LoadScene(int buildIndex);
  // Whether LoadScene(name) would succeed. When it would not, the problems are logged and counted
  // as a load failure, as a load would: callers ask before changing anything on the way out.
  static bool CanLoadScene(std::string_view name);
  // Loads at the end of the current tick.
  static void LoadSceneInBackground(std::string_view name);
  static void LoadSceneInBackground(int buildIndex);

  static const std::string& ActiveSceneName() { return _activeName; }
  // The scene attached now; null when none is.
  static Scene* AttachedScene() { return _scene; }
  static const std::vector<std::string>& BuildOrder();

  static void Quit() { _quitRequested = true; }
  static bool QuitRequested() { return _quitRequested; }
  // How many scene loads have failed since start: a headless run that saw one exits 1.
  static int LoadFailures() { return _loadFailures; }

  static void AddSceneLoadedListener(std::function<void(const std::string&)> listener);

  static void Reset();

 private:
  static std::string NameAt(int buildIndex);
  // The scene's prototype, or null after logging why it cannot be loaded.
  static const Template* Prototype(std::string_view name);

  static Scene* _scene;
  static SceneSource* _source;
  static std::string _activeName;
  static bool _quitRequested;
  static int _loadFailures;
  static std::vector<std::function<void(const std::string&)>> _listeners;
};

}  // namespace tw
