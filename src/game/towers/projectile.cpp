#include "game/towers/projectile.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/enemies/enemy.h"
#include "game/towers/straight_flight.h"

namespace tw::game {

void Projectile::Describe(TypeBuilder<Projectile>& type) {
  type.StateField("target", &Projectile::target);
  type.StateField("_direction", &Projectile::_direction);
  // A harpoon of no speed never arrives; one that flies backwards never either.
  type.Field("_speed", &Projectile::_speed, Above{0, "world units a second"});
  type.Field("_damage", &Projectile::_damage, AtLeast{0, "the damage of one hit"});
  type.StateField("_launched", &Projectile::_launched);
}

void Projectile::SetTarget(Vec2 tar) {
  target = tar;
  _direction = AimAt(*GetEntity(), tar);
}

void Projectile::OnStart() { Launch(); }

void Projectile::Launch() {
  if (_launched) return;
  _launched = true;
  MusicController::PlayEffect(OneShotEffect::HarpoonLaunched);
}

void Projectile::OnTick() {
  FlyForward(*GetEntity(), _speed * Time::Delta());
}

// Any fish ends the flight, active or not and whatever its armour: the fish decides whether the
// hit counts.
void Projectile::OnTriggerEntered(const TriggerContact& contact) {
  Entity& self = *GetEntity();
  Entity* other = contact.other.Get();
  if (self.IsDestroyed() || !other) return;
  Enemy* enemy = other->GetBehaviour<Enemy>();
  if (!enemy) return;
  Launch();
  enemy->takeDamage(_damage);
  self.Destroy();
}

}  // namespace tw::game
