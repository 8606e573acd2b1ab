/*
 * Keeps the active scene's name and swaps the attached scene's contents for those of a prototype
 * from the scene source. Attach must come before any load. Loads by index or at the end of a tick
 * all funnel into LoadScene by name, which gets its prototype from Prototype before it touches the
 * live scene.
 */
#include "engine/core/application.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_source.h"
#include "engine/core/static_state.h"
#include "engine/core/template.h"

namespace tw {

Scene* Application::_scene = nullptr;
SceneSource* Application::_source = nullptr;
std::string Application::_activeName;
bool Application::_quitRequested = false;
int Application::_loadFailures = 0;
std::vector<std::function<void(const std::string&)>> Application::_listeners;

void Application::Attach(Scene* scene, SceneSource* source) {
  _scene = scene;
  _source = source;
}

// One failed call adds one to the failure count, however many error lines it logs. CanLoadScene
// goes through here too, so a failed check followed by a failed load counts twice.
const Template* Application::Prototype(std::string_view name) {
  if (!_scene || !_source) {
    Log::Error("cannot load scene '" + std::string(name) + "': no scene source is attached");
    ++_loadFailures;
    return nullptr;
  }
  std::vector<std::string> errors;
  const Template* prototype = _source->SceneTemplate(name, errors);
  if (!prototype || !prototype->Root()) {
    Log::Error("cannot load scene '" + std::string(name) + "'");
    for (const std::string& error : errors) Log::Error(error);
    ++_loadFailures;
    return nullptr;
  }
  return prototype;
}

bool Application::CanLoadScene(std::string_view name) { return Prototype(name) != nullptr; }

bool Application::LoadScene(std::string_view name) {
  const Template* prototype = Prototype(name);
  if (!prototype) return false;
  // From here on the old scene is being torn down, so whatever can refuse the load has to come
  // before this line.
  _scene->DestroyAllExceptPersistent();
  _activeName = std::string(name);
  _scene->SetName(_activeName);
  // Listeners hear the new name after the old entities have been told to go and before the new
  // ones are created, so a trace shows the scene line ahead of anything logged during their
  // creation.
  for (auto& listener : _listeners) listener(_activeName);
  // All roots in one copy: a reference from one root to another must reach the live entity.
  _scene->InstantiatePrototypes(prototype->Root()->Children());
  _scene->HoldDrawingUntilStarted();
  return true;
}

std::string Application::NameAt(int buildIndex) {
  const auto& order = BuildOrder();
  // The negative test comes first because the cast would turn -1 into a huge index. An empty name
  // means out of range.
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= order.size()) return {};
  return order[static_cast<std::size_t>(buildIndex)];
}

bool Application::LoadScene(int buildIndex) {
  const std::string name = NameAt(buildIndex);
  if (name.empty()) {
    Log::Error("cannot load scene number " + std::to_string(buildIndex) + ": the build order has " +
               std::to_string(BuildOrder().size()) + " scenes");
    ++_loadFailures;
    return false;
  }
  return LoadScene(name);
}

void Application::LoadSceneInBackground(std::string_view name) {
  if (!_scene) return;
  // The name is copied into a string because the caller's view may no longer be valid when the
  // tick ends.
  _scene->AtEndOfTick([name = std::string(name)] { LoadScene(name); });
}

void Application::LoadSceneInBackground(int buildIndex) {
  if (!_scene) return;
  // The index is looked up when the callback runs, against the build order of that moment.
  _scene->AtEndOfTick([buildIndex] { LoadScene(buildIndex); });
}

int Application::ActiveSceneIndex() {
  const auto& order = BuildOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == _activeName) return static_cast<int>(i);
  }
  // Reached when the active name is not in the build order, as before the first load.
  return -1;
}

const std::vector<std::string>& Application::BuildOrder() {
  // Gives the returned reference something lasting to point at when no source is attached.
  static const std::vector<std::string> none;
  return _source ? _source->SceneNames() : none;
}

void Application::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
  _listeners.push_back(std::move(listener));
}

void Application::Reset() {
  _scene = nullptr;
  _source = nullptr;
  _activeName.clear();
  _quitRequested = false;
  _loadFailures = 0;
  _listeners.clear();
}

TW_STATIC_RESET(Application::Reset)

}  // namespace tw
