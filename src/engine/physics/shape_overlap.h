#pragma once

#include "engine/core/vec.h"
#include "engine/physics/area_shape.h"

namespace tw {

// Axis-aligned bounds, a hair larger than the shape so that a broad phase built on them never
// drops a pair that the exact test below would accept.
struct Bounds {
  Vec2 min;
  Vec2 max;

  bool Overlaps(const Bounds& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y;
  }
  bool Contains(Vec2 p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
};

// A shape with its box axes and bounds worked out once, so the pair tests do no trigonometry.
struct PreparedShape {
  AreaShape::Kind kind = AreaShape::Kind::Circle;
  bool degenerate = true;
  Vec2 center;
  float radius = 0;
  Vec2 halfExtents;
  Vec2 axisX{1, 0};  // the box's own x and y axes in world space
  Vec2 axisY{0, 1};
  Bounds bounds;
  // A circle about the centre that holds the whole shape: for a circle its own radius, so a
  // circle test on these is exact for two circles; a hair over the half diagonal for a box.
  float boundingRadius = 0;
  std::uint32_t group = 0;  // see AreaShape::group
};

PreparedShape PrepareShape(const AreaShape& shape);

// Inline because a broad phase runs it for most of its candidate pairs.
inline bool CirclesOverlap(Vec2 a, float radiusA, Vec2 b, float radiusB) {
  const Vec2 d = b - a;
  const float reach = radiusA + radiusB;
  return d.x * d.x + d.y * d.y <= reach * reach;
}

// Exact tests; touching counts. Degenerate shapes overlap nothing and contain nothing.
bool Overlaps(const PreparedShape& a, const PreparedShape& b);
bool ContainsPoint(const PreparedShape& shape, Vec2 point);

bool ShapesOverlap(const AreaShape& a, const AreaShape& b);
bool ShapeContainsPoint(const AreaShape& shape, Vec2 point);

}  // namespace tw
