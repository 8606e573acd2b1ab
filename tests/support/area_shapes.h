#pragma once

#include "engine/physics/area_shape.h"

namespace tw::testing {

// Trigger shapes as a test writes them: a centre and a size.
inline AreaShape Circle(float x, float y, float radius) {
  AreaShape s;
  s.kind = AreaShape::Kind::Circle;
  s.center = {x, y};
  s.radius = radius;
  return s;
}

inline AreaShape Box(float x, float y, float halfWidth, float halfHeight, float degrees = 0) {
  AreaShape s;
  s.kind = AreaShape::Kind::Box;
  s.center = {x, y};
  s.halfExtents = {halfWidth, halfHeight};
  s.rotationDegrees = degrees;
  return s;
}

}  // namespace tw::testing
