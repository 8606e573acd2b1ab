#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite_renderer.h"

namespace tw::game {

// A shield that flashes over a fish when a hit does nothing because of its armour, so a player
// can see that this weapon will never hurt it. Each such hit lights it again; it fades over
// `_seconds` of game time and hides. It rides `_height` above the fish, level.
class ArmourSign final : public Behaviour {
  TW_BEHAVIOUR(ArmourSign)

 public:
  static void Describe(TypeBuilder<ArmourSign>& type);

  void Flash();

  float Left() const { return _left; }

 protected:
  void OnTick() override;

 private:
  void ShowAlpha(float alpha);

  // Level data: _height, _seconds. _left and _sprite are state.
  float _height = 0.45f;
  float _seconds = 0.5f;
  float _left = 0;
  Ref<SpriteRenderer> _sprite;
};

}  // namespace tw::game
