#include "game/enemies/health_bar.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "game/enemies/upright_above.h"

namespace tw::game {

namespace {
Color Blend(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}
}  // namespace

void HealthBar::Describe(TypeBuilder<HealthBar>& type) {
  type.Field("_fill", &HealthBar::_fill);
  type.Field("_height", &HealthBar::_height);
  type.Field("_fullColor", &HealthBar::_fullColor);
  type.Field("_midColor", &HealthBar::_midColor);
  type.Field("_lowColor", &HealthBar::_lowColor);
  type.StateField("_fraction", &HealthBar::_fraction);
}

void HealthBar::Show(int hitPoints, int fullHitPoints) {
  _fraction =
      fullHitPoints > 0 ? std::clamp(static_cast<float>(hitPoints) / static_cast<float>(fullHitPoints), 0.0f, 1.0f) : 0;
  Entity& bar = *GetEntity();
  // A whole fish needs no bar, and a dead one has none.
  const bool shown = _fraction > 0 && _fraction < 1;
  bar.SetActive(shown);
  if (!shown) return;
  if (SpriteRenderer* fill = _fill.Get()) {
    Entity& fillEntity = *fill->GetEntity();
    const Vec3 scale = fillEntity.LocalScale();
    fillEntity.SetLocalScale({_fraction, scale.y, scale.z});
    fill->SetColor(_fraction < 0.5f ? Blend(_lowColor, _midColor, 2 * _fraction)
                                    : Blend(_midColor, _fullColor, 2 * _fraction - 1));
  }
  StandUprightAbove(bar, _height);
}

// The fish has moved and turned in its own tick, which comes first: it came into the scene first.
void HealthBar::OnTick() { StandUprightAbove(*GetEntity(), _height); }

}  // namespace tw::game
