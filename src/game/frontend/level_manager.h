#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"

namespace tw::game {

// Sits in every level scene: works out the running level from the scene's name, puts that level's
// pictures on its panels, records a passed level and opens the next one.
class LevelManager final : public Behaviour {
  TW_BEHAVIOUR(LevelManager)

 public:
  static void Describe(TypeBuilder<LevelManager>& type);

  // Index of the running level in `_sceneNames`, -1 when the active scene is not listed.
  static int CurrentLevel() { return _currentLevel; }
  // Opens the level after the current one on the level-select screen; never closes one.
  static void MarkLevelPassed();
  // Bound to the next-level button.
  void OpenNextLevel();

  static void Reset();

 protected:
  void OnCreate() override;

 private:
  std::vector<std::string> _sceneNames;
  Ref<UIImage> _failLevelImage;
  Ref<UIImage> _passLevelImage;
  Ref<UIImage> _pauseLevelImage;
  std::vector<SpriteRef> _images;
  std::vector<SpriteRef> _imagesForPause;

  static int _currentLevel;
};

}  // namespace tw::game
