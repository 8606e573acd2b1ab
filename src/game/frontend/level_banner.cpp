/*
 * On start this picks the sprite for the running level from LevelManager::CurrentLevel() and sets
 * it on the UIImage of its own entity, then hands its position and speed to the shared vertical
 * slide helpers. Each tick steps that slide with the same state until the helper is done with it.
 * The level index has to be worked out before OnStart runs, which LevelManager does in OnCreate.
 */
#include "game/frontend/level_banner.h"

#include <cstddef>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/ui_image.h"
#include "game/frontend/level_manager.h"
#include "game/frontend/vertical_slide.h"

namespace tw::game {

void LevelBanner::Describe(TypeBuilder<LevelBanner>& type) {
  type.Field("_images", &LevelBanner::_images);
  type.Field("_animationTime", &LevelBanner::_animationTime);
  type.Field("_startYPosition", &LevelBanner::_startYPosition);
  type.Field("_endYPosition", &LevelBanner::_endYPosition);
  type.StateField("_position", &LevelBanner::_position);
  type.StateField("_speed", &LevelBanner::_speed);
  type.StateField("_elapsedTime", &LevelBanner::_elapsedTime);
}

void LevelBanner::OnStart() {
  const int level = LevelManager::CurrentLevel();
  // The negative test comes first: -1, an unlisted scene, would turn into a huge index when cast.
  if (level < 0 || static_cast<std::size_t>(level) >= _images.size()) {
    Log::Error(GetEntity()->Path() + ": LevelBanner has no picture for level " + std::to_string(level) +
               "; expected a level scene listed by the LevelManager and an entry of _images for it");
  } else if (UIImage* image = GetEntity()->GetBehaviour<UIImage>()) {
    image->SetSprite(_images[static_cast<std::size_t>(level)].Get());
  }
  // Reached after a missing picture too, so the banner still slides in with the sprite it had.
  _position = GetEntity()->LocalPosition();
  _speed = StartVerticalSlide(*GetEntity(), _position, _startYPosition, _endYPosition, _animationTime);
}

void LevelBanner::OnTick() {
  StepVerticalSlide(*GetEntity(), _position, _speed, _elapsedTime, _animationTime, _endYPosition);
}

}  // namespace tw::game
