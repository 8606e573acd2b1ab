/*
 * Checks area shapes before use: ValidateAreaShape throws on bad values, while IsDegenerate only
 * answers whether the size is empty. Only the fields of the shape's kind are looked at, so a
 * circle with a NaN rotation passes.
 */
#include "engine/physics/area_shape.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace tw {

namespace {

void RequireFinite(float value, std::string_view context, std::string_view field) {
  if (std::isfinite(value)) return;
  throw std::invalid_argument(std::string(context) + ": area shape " + std::string(field) + " is " + std::to_string(value) +
                              ", expected a finite number");
}

}  // namespace

void ValidateAreaShape(const AreaShape& shape, std::string_view context) {
  RequireFinite(shape.center.x, context, "center.x");
  RequireFinite(shape.center.y, context, "center.y");
  switch (shape.kind) {
    case AreaShape::Kind::Circle: RequireFinite(shape.radius, context, "radius"); return;
    case AreaShape::Kind::Box:
      RequireFinite(shape.halfExtents.x, context, "halfExtents.x");
      RequireFinite(shape.halfExtents.y, context, "halfExtents.y");
      RequireFinite(shape.rotationDegrees, context, "rotationDegrees");
      return;
  }
  // Reached only when kind holds a value outside the enum, such as a cast integer, since both
  // cases return.
  throw std::invalid_argument(std::string(context) + ": area shape kind " + std::to_string(static_cast<int>(shape.kind)) +
                              " is unknown, expected Circle or Box");
}

bool IsDegenerate(const AreaShape& shape) {
  // Written as "not above zero" so that a NaN radius counts as degenerate too, which a test for
  // radius <= 0 would miss.
  if (shape.kind == AreaShape::Kind::Circle) return !(shape.radius > 0);
  return !(shape.halfExtents.x > 0 && shape.halfExtents.y > 0);
}

}  // namespace tw
