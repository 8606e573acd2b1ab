/*
 * Slides a menu element along y with the shared slide steps, or stands it on its end mark when
 * `MainMenuButtons::Once()` is already true.
 */
#include "game/frontend/main_menu_up.h"

#include "engine/core/entity.h"
#include "game/frontend/main_menu_buttons.h"
#include "game/frontend/vertical_slide.h"

namespace tw::game {

void MainMenuUP::Describe(TypeBuilder<MainMenuUP>& type) {
  type.Field("_animationTime", &MainMenuUP::_animationTime);
  type.Field("_startYPosition", &MainMenuUP::_startYPosition);
  type.Field("_endYPosition", &MainMenuUP::_endYPosition);
  type.StateField("_position", &MainMenuUP::_position);
  type.StateField("_speed", &MainMenuUP::_speed);
  type.StateField("_elapsedTime", &MainMenuUP::_elapsedTime);
}

void MainMenuUP::OnStart() {
  Entity& entity = *GetEntity();
  _position = entity.LocalPosition();
  // Read before the main menu's routine sets it, a second from now.
  if (MainMenuButtons::Once()) {
    _position.y = _endYPosition;
    entity.SetLocalPosition(_position);
    // A time past `_animationTime` makes `StepVerticalSlide` return at once, so `OnTick` leaves
    // the element where it stands: with a time of 1 this stores 2.
    _elapsedTime = _animationTime + 1;
    return;
  }
  _speed = StartVerticalSlide(entity, _position, _startYPosition, _endYPosition, _animationTime);
}

void MainMenuUP::OnTick() {
  StepVerticalSlide(*GetEntity(), _position, _speed, _elapsedTime, _animationTime, _endYPosition);
}

}  // namespace tw::game
