/*
 * Switches a tile's reach preview between a scaled circle and road marks. Both ways in begin with
 * HideAll, so a new preview replaces the last and the recorded state describes only the current
 * one.
 */
#include "game/grid/range_preview.h"

#include "engine/core/entity.h"

namespace tw::game {

namespace {
void Show(const Ref<SpriteRenderer>& part, bool shown) {
  if (SpriteRenderer* renderer = part.Get()) renderer->GetEntity()->SetActive(shown);
}
}  // namespace

void RangePreview::Describe(TypeBuilder<RangePreview>& type) {
  type.Field("_circle", &RangePreview::_circle);
  type.Field("_roads", &RangePreview::_roads);
  type.StateField("_radius", &RangePreview::_radius);
  type.StateField("_roadsShown", &RangePreview::_roadsShown);
}

void RangePreview::HideAll() {
  Show(_circle, false);
  for (const Ref<SpriteRenderer>& road : _roads) Show(road, false);
  _radius = 0;
  _roadsShown.clear();
}

void RangePreview::ShowCircle(float radius) {
  HideAll();
  SpriteRenderer* circle = _circle.Get();
  const Sprite* picture = circle ? circle->GetSprite() : nullptr;
  // Without a picture of positive width there is nothing to scale by: all stays hidden and _radius
  // stays 0.
  if (!picture || picture->WorldSize().x <= 0) return;
  _radius = radius;
  // A picture 4 units wide and a radius of 3 give 2 * 3 / 4 = 1.5.
  const float scale = 2 * radius / picture->WorldSize().x;
  circle->GetEntity()->SetLocalScale({scale, scale, 1});
  Show(_circle, true);
}

void RangePreview::ShowRoads(const std::array<bool, 4>& roads) {
  HideAll();
  for (std::size_t side = 0; side < roads.size(); ++side) {
    // The letter is recorded even if _roads has no mark for that side.
    if (roads[side]) _roadsShown += "NESW"[side];
    if (side < _roads.size()) Show(_roads[side], roads[side]);
  }
}

}  // namespace tw::game
