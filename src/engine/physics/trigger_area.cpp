/*
 * Turns circle and box triggers into world-space shapes for the trigger system. Enabling an area
 * fixes its group number and registers it; the system then asks for its shape again in every
 * contacts phase, so movement and scaling need no notice from here. Group names share one table
 * across all scenes until Reset.
 */
#include "engine/physics/trigger_area.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/physics/trigger_system.h"

namespace tw {

namespace {
std::map<std::string, std::uint32_t, std::less<>>& Groups() {
  static std::map<std::string, std::uint32_t, std::less<>> groups;
  return groups;
}
}  // namespace

TW_STATIC_RESET(TriggerArea::Reset)

void TriggerArea::Reset() { Groups().clear(); }

std::uint32_t TriggerArea::GroupNumber(const std::string& name) {
  if (name.empty()) return 0;
  auto& groups = Groups();
  // The size is read before insertion, so new names get 1, 2, 3 and a known name keeps its number;
  // 0 stays free for no group.
  return groups.try_emplace(name, static_cast<std::uint32_t>(groups.size() + 1)).first->second;
}

void TriggerArea::OnEnable() {
  // Must precede Register, which calls WorldShape at once and so reads this number.
  _groupNumber = GroupNumber(_group);
  GetScene()->System<TriggerSystem>().Register(*this);
}

void TriggerArea::OnDisable() { GetScene()->System<TriggerSystem>().Unregister(*this); }

void CircleTrigger::Describe(TypeBuilder<CircleTrigger>& type) {
  type.Field("_radius", &CircleTrigger::_radius, AtLeast{0, "a radius"});
  type.Field("_offset", &CircleTrigger::_offset);
  type.Field("_group", &CircleTrigger::_group);
}

AreaShape CircleTrigger::WorldShape() const {
  const Entity& entity = *GetEntity();
  const Vec3 scale = entity.WorldScale();
  AreaShape shape;
  shape.kind = AreaShape::Kind::Circle;
  shape.center = entity.LocalToWorld({_offset.x, _offset.y, 0}).XY();
  // A circle stays a circle under uneven scale, taking the larger axis: radius 0.5 at scale (2,
  // -3) gives 1.5.
  shape.radius = _radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
  shape.group = _groupNumber;
  return shape;
}

void BoxTrigger::Describe(TypeBuilder<BoxTrigger>& type) {
  type.Field("_size", &BoxTrigger::_size, AtLeast{0, "a width and a height"});
  type.Field("_offset", &BoxTrigger::_offset);
  type.Field("_group", &BoxTrigger::_group);
}

AreaShape BoxTrigger::WorldShape() const {
  const Entity& entity = *GetEntity();
  const Vec3 scale = entity.WorldScale();
  AreaShape shape;
  shape.kind = AreaShape::Kind::Box;
  shape.center = entity.LocalToWorld({_offset.x, _offset.y, 0}).XY();
  // Mirroring must not make an extent negative: width 2 at scale -3 gives 3.
  shape.halfExtents = {_size.x * std::fabs(scale.x) / 2, _size.y * std::fabs(scale.y) / 2};
  shape.rotationDegrees = entity.WorldRotation();
  shape.group = _groupNumber;
  return shape;
}

}  // namespace tw
