#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite_renderer.h"

namespace tw::game {

// What the build menu lays on a tile to show a kind's reach before it is built: a circle
// (`_circle`, a disc whose picture's width is its diameter) scaled to a range's radius, or marks on
// the road squares beside the tile (`_roads`: north, east, south, west, placed by the data).
class RangePreview final : public Behaviour {
  TW_BEHAVIOUR(RangePreview)

 public:
  static void Describe(TypeBuilder<RangePreview>& type);

  void ShowCircle(float radius);
  void ShowRoads(const std::array<bool, 4>& roads);

  float Radius() const { return _radius; }
  // The sides marked, as letters of "NESW".
  const std::string& RoadsShown() const { return _roadsShown; }

 private:
  void HideAll();

  // Level data: _circle, _roads. _radius and _roadsShown are state.
  Ref<SpriteRenderer> _circle;
  std::vector<Ref<SpriteRenderer>> _roads;
  float _radius = 0;
  std::string _roadsShown;
};

}  // namespace tw::game
