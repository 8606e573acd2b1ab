#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"

namespace tw::game {

// The level-select screen: a strip of level buttons the player drags sideways, of which only the
// open ones can be pressed, and the story picture shown at the first opening. Progress is the one
// stored integer "LevelLock", the number of open buttons counted from the first.
//
// The strip's images, on this entity and its active descendants in hierarchy order, come in
// threes, one three per button in button order: the level's picture, the button's frame, and the
// image of the button itself. Buttons are numbered from 1, and `_levels` is indexed to match.
class LevelSelectScreen final : public Behaviour {
  TW_BEHAVIOUR(LevelSelectScreen)

 public:
  static constexpr const char* LevelLockKey = "LevelLock";
  static constexpr const char* ShowStoryKey = "ShowStory";
  // World units the pointer travels before a drag takes the press from the button under it.
  static constexpr float DragTakesPress = 0.2f;

  static void Describe(TypeBuilder<LevelSelectScreen>& type);

  // Bound to the return button.
  void ReturnToMenu();
  // Bound to each level button, with its number.
  void OpenLevel(int level);
  // Bound to the button on the story picture.
  void HideStory();

  // The strip's images in button order: the entity's own, then its active descendants' in
  // hierarchy order. The lint counts them the same way.
  static std::vector<UIImage*> StripImages(Entity& strip);

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  void LockButtons();

  std::vector<std::string> _levels;
  float _scale = 1;
  Vec3 _startLocation;
  Vec3 _startPosition;
  float _minX = 0;
  float _maxX = 0;
  int _levelLock = -1;
  SpriteRef _lockedLevelImage;
  SpriteRef _lockedButtonImage;
  bool _forceStory = false;
  EntityHandle _storyImage;
  bool _showStory = false;
  // Whether the press that began the current drag still belongs to the button under it.
  bool _pressIsTap = true;
};

}  // namespace tw::game
