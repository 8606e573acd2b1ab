/*
 * A contact strikes the fish but does not end the flight; HitTargetTower does that, and contacts
 * that arrive after the destruction deal no damage.
 */
#include "game/towers/laser_projectile.h"

#include "engine/core/entity.h"
#include "game/towers/strike.h"

namespace tw::game {

void LaserProjectile::Describe(TypeBuilder<LaserProjectile>& type) {
  DescribeFlight(type);
  type.Operation("HitTargetTower", &LaserProjectile::HitTargetTower);
}

void LaserProjectile::HitTargetTower() { GetEntity()->Destroy(); }

void LaserProjectile::OnTriggerEntered(const TriggerContact& contact) {
  if (!GetEntity()->IsDestroyed()) Strike(contact, Damage());
}

}  // namespace tw::game
