#include "game/towers/projectile.h"

#include "engine/core/entity.h"
#include "game/audio/music_controller.h"
#include "game/enemies/enemy.h"
#include "game/towers/strike.h"

namespace tw::game {

void Projectile::Describe(TypeBuilder<Projectile>& type) {
  DescribeFlight(type);
  type.StateField("_launched", &Projectile::_launched);
}

void Projectile::OnStart() { Launch(); }

void Projectile::Launch() {
  if (_launched) return;
  _launched = true;
  MusicController::PlayEffect(OneShotEffect::HarpoonLaunched);
}

// Any fish ends the flight, active or not and whatever its armour: the fish decides whether the
// hit counts.
void Projectile::OnTriggerEntered(const TriggerContact& contact) {
  Entity& self = *GetEntity();
  if (self.IsDestroyed()) return;
  Enemy* enemy = FishOf(contact);
  if (!enemy) return;
  Launch();
  enemy->takeDamage(Damage());
  self.Destroy();
}

}  // namespace tw::game
