#include "game/enemies/smoke.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace tw::game {

namespace {
constexpr float DoneBelow = 0.01f;  // seconds: round-off must not cost the puff an extra tick
constexpr float ShortestLength = 0.00001f;
}  // namespace

void Smoke::Describe(TypeBuilder<Smoke>& type) {
  type.Field("_destroyTime", &Smoke::_destroyTime);
  type.StateField("_direction", &Smoke::_direction);
  type.Field("_speed", &Smoke::_speed);
}

void Smoke::OnStart() {
  GetEntity()->SetWorldRotation(Random::RotationDegrees());
  const Vec2 point = Random::InsideUnitCircle();
  const float length = point.Length();
  _direction = length > ShortestLength ? Vec3{point.x / length, point.y / length, 0} : Vec3{};
}

void Smoke::OnTick() {
  Entity& entity = *GetEntity();
  // Along its own turned axes (not scaled): each puff drifts its own way.
  const float step = _speed * Time::Delta();
  const float angle = entity.WorldRotation() * DegreesToRadians;
  const float c = std::cos(angle), s = std::sin(angle);
  const Vec3 local = _direction * step;
  entity.SetWorldPosition(entity.WorldPosition() + Vec3{local.x * c - local.y * s, local.x * s + local.y * c, local.z});

  _destroyTime -= Time::Delta();
  if (_destroyTime <= DoneBelow) entity.Destroy();
}

}  // namespace tw::game
