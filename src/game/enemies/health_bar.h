#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite_renderer.h"

namespace tw::game {

// The bar over a wounded fish: hidden while the fish is whole, shown from the first hit that
// counts, its fill (`_fill`, a sprite pivoted at its left end) as long as the share of hit points
// left and coloured from `_fullColor` through `_midColor` (at half) to `_lowColor`. It rides `_height` above the fish,
// level, and goes when the fish dies.
class HealthBar final : public Behaviour {
  TW_BEHAVIOUR(HealthBar)

 public:
  static void Describe(TypeBuilder<HealthBar>& type);

  // The fish has `hitPoints` of `fullHitPoints` left.
  void Show(int hitPoints, int fullHitPoints);

  float Fraction() const { return _fraction; }

 protected:
  void OnTick() override;

 private:
  // Level data: _fill, _height, _fullColor, _midColor, _lowColor. _fraction is state.
  Ref<SpriteRenderer> _fill;
  float _height = 0.5f;
  Color _fullColor{0.4f, 0.9f, 0.35f, 1};
  // A straight blend of green and red is a muddy brown at half: through yellow it stays bright.
  Color _midColor{1, 0.85f, 0.2f, 1};
  Color _lowColor{0.95f, 0.25f, 0.2f, 1};
  float _fraction = 1;
};

}  // namespace tw::game
