#include "engine/physics/trigger_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/physics/trigger_system.h"

namespace tw {

void TriggerArea::OnEnable() { GetScene()->System<TriggerSystem>().Register(*this); }

void TriggerArea::OnDisable() { GetScene()->System<TriggerSystem>().Unregister(*this); }

void CircleTrigger::Describe(TypeBuilder<CircleTrigger>& type) {
  type.Field("_radius", &CircleTrigger::_radius);
  type.Field("_offset", &CircleTrigger::_offset);
}

AreaShape CircleTrigger::WorldShape() const {
  const Entity& entity = *GetEntity();
  const Vec3 scale = entity.WorldScale();
  AreaShape shape;
  shape.kind = AreaShape::Kind::Circle;
  shape.center = entity.LocalToWorld({_offset.x, _offset.y, 0}).XY();
  shape.radius = _radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
  return shape;
}

void BoxTrigger::Describe(TypeBuilder<BoxTrigger>& type) {
  type.Field("_size", &BoxTrigger::_size);
  type.Field("_offset", &BoxTrigger::_offset);
}

AreaShape BoxTrigger::WorldShape() const {
  const Entity& entity = *GetEntity();
  const Vec3 scale = entity.WorldScale();
  AreaShape shape;
  shape.kind = AreaShape::Kind::Box;
  shape.center = entity.LocalToWorld({_offset.x, _offset.y, 0}).XY();
  shape.halfExtents = {_size.x * std::fabs(scale.x) / 2, _size.y * std::fabs(scale.y) / 2};
  shape.rotationDegrees = entity.WorldRotation();
  return shape;
}

}  // namespace tw
