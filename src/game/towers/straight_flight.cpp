/*
 * Turns an entity toward a point, then moves it by its current rotation. StraightShot stores its
 * aim but flies by the heading, so later turns bend the course.
 */
#include "game/towers/straight_flight.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/time.h"

namespace tw::game {

namespace {
constexpr float ShortestDistance = 0.00001f;
}  // namespace

Vec2 AimAt(Entity& entity, Vec2 target) {
  const Vec2 offset = target - entity.WorldPosition().XY();
  const float length = offset.Length();
  // The threshold avoids dividing by a length of about zero. An offset of (3, 4) has length 5 and
  // gives (0.6, 0.8).
  const Vec2 direction = length > ShortestDistance ? offset * (1 / length) : Vec2{};
  if (direction != Vec2{}) entity.SetWorldRotation(std::atan2(direction.y, direction.x) * RadiansToDegrees);
  return direction;
}

void FlyForward(Entity& entity, float distance) {
  const float heading = entity.WorldRotation() * DegreesToRadians;
  entity.SetWorldPosition(entity.WorldPosition() + Vec3{std::cos(heading) * distance, std::sin(heading) * distance, 0});
}

void StraightShot::SetTarget(Vec2 tar) {
  target = tar;
  _direction = AimAt(*GetEntity(), tar);
}

void StraightShot::OnTick() { FlyForward(*GetEntity(), _speed * Time::Delta()); }

}  // namespace tw::game
