/*
 * Flash switches the entity on and refills `_left`; OnTick then drains it, turns what remains into
 * the sprite's alpha and switches the entity off at zero.
 */
#include "game/enemies/armour_sign.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/enemies/upright_above.h"

namespace tw::game {

void ArmourSign::Describe(TypeBuilder<ArmourSign>& type) {
  type.Field("_height", &ArmourSign::_height);
  type.Field("_seconds", &ArmourSign::_seconds);
  type.StateField("_left", &ArmourSign::_left);
  type.StateField("_sprite", &ArmourSign::_sprite);
  type.Operation("Flash", &ArmourSign::Flash);
}

void ArmourSign::Flash() {
  Entity& sign = *GetEntity();
  sign.SetActive(true);
  _left = _seconds;
  ShowAlpha(1);
  StandUprightAbove(sign, _height);
}

void ArmourSign::OnTick() {
  _left -= Time::Delta();
  if (_left <= 0) {
    _left = 0;
    GetEntity()->SetActive(false);
    return;
  }
  // With `_seconds` at 0.5 and 0.2 left, alpha is 0.4. The test keeps a zero `_seconds` out of the
  // division.
  ShowAlpha(_seconds > 0 ? std::clamp(_left / _seconds, 0.0f, 1.0f) : 0);
  StandUprightAbove(*GetEntity(), _height);
}

void ArmourSign::ShowAlpha(float alpha) {
  // Looked up on first use and kept for later calls.
  if (!_sprite) _sprite = GetEntity()->GetBehaviour<SpriteRenderer>();
  if (SpriteRenderer* sprite = _sprite.Get()) {
    Color color = sprite->GetColor();
    color.a = alpha;
    sprite->SetColor(color);
  }
}

}  // namespace tw::game
