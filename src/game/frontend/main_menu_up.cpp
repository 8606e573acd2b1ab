#include "game/frontend/main_menu_up.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/frontend/main_menu_buttons.h"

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
    _elapsedTime = _animationTime + 1;
    return;
  }
  _position.y = _startYPosition;
  entity.SetLocalPosition(_position);
  // A slide of no length lands on its end in the first tick.
  _speed = _animationTime > 0 ? (_endYPosition - _startYPosition) / _animationTime : 0;
}

void MainMenuUP::OnTick() {
  if (_elapsedTime > _animationTime) return;
  const float delta = Time::Delta();
  _position.y += _speed * delta;
  _elapsedTime += delta;
  if (_elapsedTime > _animationTime) _position.y = _endYPosition;
  GetEntity()->SetLocalPosition(_position);
}

}  // namespace tw::game
