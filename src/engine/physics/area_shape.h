#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/vec.h"

namespace tw {

// The outline of a trigger area, in world units. A box turns about its centre (about z,
// counter-clockwise in degrees), so a rotated tile or beam stays a tight fit.
struct AreaShape {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  Vec2 center;
  float radius = 0.5f;           // circles
  Vec2 halfExtents{0.5f, 0.5f};  // boxes
  float rotationDegrees = 0;     // boxes
  // Areas of one group (not 0) never overlap each other: a shoal of fish need not hear itself,
  // and at thousands of fish those pairs would be most of the world's work.
  std::uint32_t group = 0;
};

// Throws std::invalid_argument, starting with `context`, when the kind is unknown or a field
// that the kind uses is not a finite number. Zero or negative sizes are allowed: see IsDegenerate.
void ValidateAreaShape(const AreaShape& shape, std::string_view context);

// A circle of radius <= 0 or a box with an extent <= 0 is switched off in all but name:
// it overlaps nothing and contains no point.
bool IsDegenerate(const AreaShape& shape);

}  // namespace tw
