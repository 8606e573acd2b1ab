#include "game/towers/projectile.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/enemies/enemy.h"

namespace tw::game {

namespace {
constexpr float ShortestDistance = 0.00001f;
constexpr float RadiansToDegrees = 57.29578f;
constexpr float DegreesToRadians = 0.017453292519943295f;
}  // namespace

void Projectile::Describe(TypeBuilder<Projectile>& type) {
  type.StateField("target", &Projectile::target);
  type.StateField("_direction", &Projectile::_direction);
  type.Field("_speed", &Projectile::_speed);
  type.Field("_damage", &Projectile::_damage);
  type.StateField("_launched", &Projectile::_launched);
}

void Projectile::SetTarget(Vec2 tar) {
  target = tar;
  Entity& entity = *GetEntity();
  const Vec2 offset = tar - entity.WorldPosition().XY();
  const float length = offset.Length();
  _direction = length > ShortestDistance ? offset * (1 / length) : Vec2{};
  // With nowhere to point, it keeps the heading it was made with.
  if (_direction != Vec2{}) entity.SetWorldRotation(std::atan2(_direction.y, _direction.x) * RadiansToDegrees);
}

void Projectile::OnStart() { Launch(); }

void Projectile::Launch() {
  if (_launched) return;
  _launched = true;
  MusicController::PlayEffect(OneShotEffect::HarpoonLaunched);
}

void Projectile::OnTick() {
  Entity& entity = *GetEntity();
  const float heading = entity.WorldRotation() * DegreesToRadians;
  const float step = _speed * Time::Delta();
  entity.SetWorldPosition(entity.WorldPosition() + Vec3{std::cos(heading) * step, std::sin(heading) * step, 0});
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
