/*
 * On start this settles how many levels are open, shows the story picture if it is due and locks
 * the buttons beyond the progress. Locking relies on the order of the images under the strip: they
 * are gathered in one flat list and taken in threes, a level to each three. Each tick turns a held
 * pointer into a scroll of the strip, and a press that travels too far is cancelled in the UI
 * system so that it does not also open a level.
 */
#include "game/frontend/level_select_screen.h"

#include <functional>

#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/audio/music_controller.h"

namespace tw::game {

namespace {
constexpr int ImagesPerButton = 3;

void Show(const EntityHandle& handle, bool show) {
  if (Entity* entity = handle.Get()) entity->SetActive(show);
}
}  // namespace

void LevelSelectScreen::Describe(TypeBuilder<LevelSelectScreen>& type) {
  type.Field("_levels", &LevelSelectScreen::_levels);
  type.Field("_scale", &LevelSelectScreen::_scale);
  type.StateField("_startLocation", &LevelSelectScreen::_startLocation);
  type.StateField("_startPosition", &LevelSelectScreen::_startPosition);
  type.Field("_minX", &LevelSelectScreen::_minX);
  type.Field("_maxX", &LevelSelectScreen::_maxX);
  type.Field("_levelLock", &LevelSelectScreen::_levelLock);
  type.Field("_lockedLevelImage", &LevelSelectScreen::_lockedLevelImage, Required{"the picture of a locked level"});
  type.Field("_lockedButtonImage", &LevelSelectScreen::_lockedButtonImage, Required{"the frame of a locked level's button"});
  type.Field("_forceStory", &LevelSelectScreen::_forceStory);
  type.Field("_storyImage", &LevelSelectScreen::_storyImage, Required{"the story picture"});
  type.StateField("_showStory", &LevelSelectScreen::_showStory);
  type.Operation("ReturnToMenu", &LevelSelectScreen::ReturnToMenu);
  type.Operation("OpenLevel", &LevelSelectScreen::OpenLevel);
  type.Operation("HideStory", &LevelSelectScreen::HideStory);
}

void LevelSelectScreen::OnStart() {
  // A positive value in the scene overrides the stored progress (a test build, a demo).
  if (_levelLock <= 0) {
    _levelLock = SettingsStore::GetInt(LevelLockKey, 1);
  } else {
    // The override is written to the store, so it outlasts this scene and replaces the player's
    // progress.
    SettingsStore::SetInt(LevelLockKey, _levelLock);
  }

  // Without a stored value the story counts as unseen. The key is cleared as soon as the picture
  // is shown, not when it is hidden; `_forceStory` shows it regardless of the key.
  _showStory = _forceStory || SettingsStore::GetInt(ShowStoryKey, 1) == 1;
  if (_showStory) {
    Show(_storyImage, true);
    SettingsStore::SetInt(ShowStoryKey, 0);
  }

  LockButtons();
}

// Collects images parent first, then children in order, which is what gives each index its
// meaning. An inactive child is skipped with everything beneath it, while the strip itself is
// visited whatever its state. Adding an active image anywhere under the strip shifts all the
// threes after it.
std::vector<UIImage*> LevelSelectScreen::StripImages(Entity& strip) {
  std::vector<UIImage*> images;
  std::function<void(Entity&)> visit = [&](Entity& entity) {
    for (UIImage* image : entity.GetBehaviours<UIImage>()) images.push_back(image);
    for (Entity* child : entity.Children()) {
      if (child->ActiveSelf()) visit(*child);
    }
  };
  visit(strip);
  return images;
}

void LevelSelectScreen::LockButtons() {
  const std::vector<UIImage*> images = StripImages(*GetEntity());
  if (images.size() % ImagesPerButton != 0) {
    Log::Error("LevelSelectScreen on '" + GetEntity()->Path() + "': the strip has " + std::to_string(images.size()) +
               " images, expected three for each level button (picture, frame, button)");
  }
  // With `_levelLock` at 2 the first locked image is number 6, so images 0 to 5, the first two
  // levels, stay as they are. A negative lock counts as 0 and locks everything; a lock beyond the
  // strip leaves the loop with nothing to do.
  const std::size_t firstLocked = _levelLock < 0 ? 0 : static_cast<std::size_t>(_levelLock) * ImagesPerButton;
  // Only locks: nothing here restores a picture or makes a button usable again.
  for (std::size_t i = firstLocked; i < images.size(); ++i) {
    switch (i % ImagesPerButton) {
      case 0: images[i]->SetSprite(_lockedLevelImage.Get()); break;
      case 1: images[i]->SetSprite(_lockedButtonImage.Get()); break;
      default:
        if (UIButton* button = images[i]->GetEntity()->GetBehaviour<UIButton>()) button->SetInteractable(false);
    }
  }
}

void LevelSelectScreen::OpenLevel(int level) {
  // The sound answers the press even when the level then does not open.
  MusicController::PlaySound(InterfaceSound::Open);
  if (level > _levelLock) return;
  if (level < 0 || static_cast<std::size_t>(level) >= _levels.size()) {
    Log::Error("LevelSelectScreen: no scene for level button " + std::to_string(level) + "; _levels has " +
               std::to_string(_levels.size()) + " entries");
    return;
  }
  Application::LoadScene(_levels[static_cast<std::size_t>(level)]);
}

void LevelSelectScreen::ReturnToMenu() {
  MusicController::PlaySound(InterfaceSound::Open);
  Application::LoadScene("Menu");
}

void LevelSelectScreen::HideStory() { Show(_storyImage, false); }

void LevelSelectScreen::OnTick() {
  Entity& strip = *GetEntity();
  const Vec2 pointer = Camera::ScreenToWorld(*GetScene(), Input::PointerScreenPosition());
  if (Input::PointerWentDown()) {
    _startLocation = Vec3{pointer.x, pointer.y, 0};
    // The strip's position at the press is the base for the whole drag. Each tick computes the
    // position afresh from it, so rounding does not build up and the strip keeps pace with the
    // pointer.
    _startPosition = strip.LocalPosition();
    _pressIsTap = true;
    Log::Info("Start position.");
  }
  if (!Input::PointerHeld()) return;

  const float travel = pointer.x - _startLocation.x;
  // Past a small travel the finger is scrolling: letting go must not open the level under it.
  if (_pressIsTap && (travel > DragTakesPress || travel < -DragTakesPress)) {
    _pressIsTap = false;
    // Runs once a press, as the flag is already down; coming back to the starting point does not
    // make it a tap again.
    GetScene()->System<UISystem>().CancelPress();
  }
  // Outside the bounds the strip waits where it was, and follows again once back inside.
  const float x = _startPosition.x + travel * _scale;
  // `_maxX` is the lower bound and `_minX` the upper. With -10 and 0, a start at -2 and a scale of
  // 2, a travel of -3 gives -8 and moves the strip; a travel of -5 gives -12 and leaves it.
  if (_maxX <= x && x <= _minX) strip.SetLocalPosition(Vec3{x, _startPosition.y, _startPosition.z});
}

}  // namespace tw::game
