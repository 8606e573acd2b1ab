#include "game/towers/laser_projectile.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/enemies/enemy.h"
#include "game/towers/straight_flight.h"

namespace tw::game {

void LaserProjectile::Describe(TypeBuilder<LaserProjectile>& type) {
  type.StateField("target", &LaserProjectile::target);
  type.StateField("_direction", &LaserProjectile::_direction);
  type.Field("_speed", &LaserProjectile::_speed);
  type.Field("_damage", &LaserProjectile::_damage);
  type.Operation("HitTargetTower", &LaserProjectile::HitTargetTower);
}

void LaserProjectile::SetTarget(Vec2 tar) {
  target = tar;
  _direction = AimAt(*GetEntity(), tar);
}

void LaserProjectile::HitTargetTower() { GetEntity()->Destroy(); }

void LaserProjectile::OnTick() {
  FlyForward(*GetEntity(), _speed * Time::Delta());
}

void LaserProjectile::OnTriggerEntered(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  Enemy* enemy = other ? other->GetBehaviour<Enemy>() : nullptr;
  if (enemy && !GetEntity()->IsDestroyed()) enemy->takeDamage(_damage);
}

}  // namespace tw::game
