#include "engine/physics/shape_overlap.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Quarter turns are common (tiles, beams) and must stay exact, or a box turned by 90 degrees
// would no longer touch the neighbour it touched before.
void AxesFor(float degrees, Vec2& axisX, Vec2& axisY) {
  double turned = std::fmod(static_cast<double>(degrees), 360.0);
  if (turned < 0) turned += 360.0;
  float c = 0;
  float s = 0;
  if (turned == 0) {
    c = 1;
  } else if (turned == 90) {
    s = 1;
  } else if (turned == 180) {
    c = -1;
  } else if (turned == 270) {
    s = -1;
  } else {
    const double radians = turned * (3.14159265358979323846 / 180.0);
    c = static_cast<float>(std::cos(radians));
    s = static_cast<float>(std::sin(radians));
  }
  axisX = {c, s};
  axisY = {-s, c};
}

bool CircleBox(const PreparedShape& circle, const PreparedShape& box) {
  const Vec2 d = circle.center - box.center;
  const float lx = Dot(d, box.axisX);
  const float ly = Dot(d, box.axisY);
  const float ox = lx - std::clamp(lx, -box.halfExtents.x, box.halfExtents.x);
  const float oy = ly - std::clamp(ly, -box.halfExtents.y, box.halfExtents.y);
  return ox * ox + oy * oy <= circle.radius * circle.radius;
}

// Half the width of a box's shadow on a unit axis.
float ProjectedRadius(const PreparedShape& box, Vec2 axis) {
  return box.halfExtents.x * std::fabs(Dot(box.axisX, axis)) + box.halfExtents.y * std::fabs(Dot(box.axisY, axis));
}

bool SeparatedOn(Vec2 axis, Vec2 centerOffset, float radiusA, float radiusB) {
  return std::fabs(Dot(centerOffset, axis)) > radiusA + radiusB;
}

// Separating axes: in 2D the edge normals of the two boxes are all there is to try. A box's
// shadow on its own axis is its half extent, which keeps aligned boxes exact.
bool BoxBox(const PreparedShape& a, const PreparedShape& b) {
  const Vec2 d = b.center - a.center;
  return !(SeparatedOn(a.axisX, d, a.halfExtents.x, ProjectedRadius(b, a.axisX)) ||
           SeparatedOn(a.axisY, d, a.halfExtents.y, ProjectedRadius(b, a.axisY)) ||
           SeparatedOn(b.axisX, d, ProjectedRadius(a, b.axisX), b.halfExtents.x) ||
           SeparatedOn(b.axisY, d, ProjectedRadius(a, b.axisY), b.halfExtents.y));
}

}  // namespace

PreparedShape PrepareShape(const AreaShape& shape) {
  PreparedShape prepared;
  prepared.kind = shape.kind;
  prepared.degenerate = IsDegenerate(shape);
  prepared.center = shape.center;
  prepared.group = shape.group;
  Vec2 extent;
  if (shape.kind == AreaShape::Kind::Circle) {
    prepared.radius = shape.radius;
    prepared.boundingRadius = shape.radius;
    extent = {shape.radius, shape.radius};
  } else {
    prepared.halfExtents = shape.halfExtents;
    AxesFor(shape.rotationDegrees, prepared.axisX, prepared.axisY);
    const Vec2 h = shape.halfExtents;
    extent = {h.x * std::fabs(prepared.axisX.x) + h.y * std::fabs(prepared.axisY.x),
              h.x * std::fabs(prepared.axisX.y) + h.y * std::fabs(prepared.axisY.y)};
  }
  // Rounding in the exact tests is a few ulps of the coordinates involved; the margin covers
  // it many times over and is far too small to cost the broad phase anything.
  const float scale =
      std::max({std::fabs(shape.center.x), std::fabs(shape.center.y), std::fabs(extent.x), std::fabs(extent.y)});
  const float margin = scale * 1e-5f;
  prepared.bounds.min = {shape.center.x - extent.x - margin, shape.center.y - extent.y - margin};
  prepared.bounds.max = {shape.center.x + extent.x + margin, shape.center.y + extent.y + margin};
  if (shape.kind == AreaShape::Kind::Box) {
    const double diagonal = std::hypot(static_cast<double>(shape.halfExtents.x), shape.halfExtents.y);
    prepared.boundingRadius = static_cast<float>(diagonal * (1 + 1e-5)) + margin;
  }
  return prepared;
}

bool Overlaps(const PreparedShape& a, const PreparedShape& b) {
  if (a.degenerate || b.degenerate) return false;
  const bool aCircle = a.kind == AreaShape::Kind::Circle;
  const bool bCircle = b.kind == AreaShape::Kind::Circle;
  if (aCircle && bCircle) return CirclesOverlap(a.center, a.radius, b.center, b.radius);
  if (aCircle) return CircleBox(a, b);
  if (bCircle) return CircleBox(b, a);
  return BoxBox(a, b);
}

bool ContainsPoint(const PreparedShape& shape, Vec2 point) {
  if (shape.degenerate) return false;
  const Vec2 d = point - shape.center;
  if (shape.kind == AreaShape::Kind::Circle) return Dot(d, d) <= shape.radius * shape.radius;
  return std::fabs(Dot(d, shape.axisX)) <= shape.halfExtents.x && std::fabs(Dot(d, shape.axisY)) <= shape.halfExtents.y;
}

bool ShapesOverlap(const AreaShape& a, const AreaShape& b) { return Overlaps(PrepareShape(a), PrepareShape(b)); }

bool ShapeContainsPoint(const AreaShape& shape, Vec2 point) { return ContainsPoint(PrepareShape(shape), point); }

}  // namespace tw
