#include "game/towers/laser_projectile.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/enemies/enemy.h"

namespace tw::game {

namespace {
constexpr float ShortestDistance = 0.00001f;
constexpr float RadiansToDegrees = 57.29578f;
constexpr float DegreesToRadians = 0.017453292519943295f;
}  // namespace

void LaserProjectile::Describe(TypeBuilder<LaserProjectile>& type) {
  type.StateField("target", &LaserProjectile::target);
  type.StateField("_direction", &LaserProjectile::_direction);
  type.Field("_speed", &LaserProjectile::_speed);
  type.Field("_damage", &LaserProjectile::_damage);
  type.Operation("HitTargetTower", &LaserProjectile::HitTargetTower);
}

void LaserProjectile::SetTarget(Vec2 tar) {
  target = tar;
  Entity& entity = *GetEntity();
  const Vec2 offset = tar - entity.WorldPosition().XY();
  const float length = offset.Length();
  _direction = length > ShortestDistance ? offset * (1 / length) : Vec2{};
  if (_direction != Vec2{}) entity.SetWorldRotation(std::atan2(_direction.y, _direction.x) * RadiansToDegrees);
}

void LaserProjectile::HitTargetTower() { GetEntity()->Destroy(); }

void LaserProjectile::OnTick() {
  Entity& entity = *GetEntity();
  const float heading = entity.WorldRotation() * DegreesToRadians;
  const float step = _speed * Time::Delta();
  entity.SetWorldPosition(entity.WorldPosition() + Vec3{std::cos(heading) * step, std::sin(heading) * step, 0});
}

void LaserProjectile::OnTriggerEntered(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  Enemy* enemy = other ? other->GetBehaviour<Enemy>() : nullptr;
  if (enemy && !GetEntity()->IsDestroyed()) enemy->takeDamage(_damage);
}

}  // namespace tw::game
