#include "game/enemies/enemy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/enemies/armour_sign.h"
#include "game/enemies/enemy_holder.h"
#include "game/enemies/explosion_destroy.h"
#include "game/enemies/fish_goal.h"
#include "game/enemies/health_bar.h"
#include "game/enemies/reward_pop.h"
#include "game/enemies/route.h"
#include "game/enemies/wave_counter.h"
#include "game/shared/found_once.h"
#include "game/shared/purse.h"

namespace tw::game {

namespace {
constexpr float ShortestDistance = 0.00001f;
constexpr float ArtHeading = 90;  // the art heads along its own -y axis
constexpr float HalfAlpha = 0.5f;
constexpr const char* StartTag = "Start";

Vec3 UnitToward(Vec3 from, Vec3 to) {
  const Vec3 offset = to - from;
  const float length = offset.Length();
  return length > ShortestDistance ? offset * (1 / length) : Vec3{};
}

float Normalised(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360;
  return d;
}

Entity* MakeAt(Scene& scene, const TemplateRef& effect, Vec3 position) {
  return effect && effect->Root() ? scene.Instantiate(*effect.Get(), position, 0) : nullptr;
}
}  // namespace

void Enemy::Describe(TypeBuilder<Enemy>& type) {
  // Negative, each would work backwards: a fish that swims away, heals the base or takes money.
  type.Field("_maxSpeed", &Enemy::_maxSpeed, AtLeast{0, "world units a second"});
  type.StateField("_speed", &Enemy::_speed);
  type.Field("_hitPoints", &Enemy::_hitPoints, Within{1, MostHitPoints, "a whole number"});
  type.Field("_armor", &Enemy::_armor, AtLeast{0, "the strongest hit that does nothing"});
  type.Field("_usesRoute", &Enemy::_usesRoute);
  type.Field("_damage", &Enemy::_damage, AtLeast{0, "the health the base loses"});
  type.Field("_reward", &Enemy::_reward, AtLeast{0, "the money paid on the kill"});
  type.StateField("_route", &Enemy::_route);
  type.StateField("currentHatch", &Enemy::currentHatch);
  // Both effects are made and left to go by themselves; a fish may do without either.
  type.Field("explosionPrefab", &Enemy::explosionPrefab,
             Carrying<ExplosionDestroy>{"the effect would stay where the fish reached the base", true});
  type.Field("damagePrefab", &Enemy::damagePrefab,
             Carrying<ExplosionDestroy>{"every hit would leave its splash behind for good", true});
  type.Field("_rewardPrefab", &Enemy::_rewardPrefab,
             Carrying<RewardPop>{"the kill could not say what it paid, and the pop would stay for good", true});
  type.Field("_healthBar", &Enemy::_healthBar);
  type.Field("_armourSign", &Enemy::_armourSign);
  type.Field("_icon", &Enemy::_icon);
  type.StateField("_fullHitPoints", &Enemy::_fullHitPoints);
  type.StateField("_targetIndex", &Enemy::_targetIndex);
  type.StateField("_target", &Enemy::_target);
  type.StateField("_direction", &Enemy::_direction);
  type.StateField("_waveCounter", &Enemy::_waveCounter);
  type.StateField("_animator", &Enemy::_animator);
  type.StateField("mySR", &Enemy::mySR);
  type.StateField("myColor", &Enemy::myColor);
  type.StateField("isActive", &Enemy::isActive);
  type.StateField("_ended", &Enemy::_ended);
  type.Operation("takeDamage", &Enemy::takeDamage);
  type.Operation("HatchRelease", &Enemy::HatchRelease);
}

void Enemy::SetRoute(const std::vector<EntityHandle>& routes) {
  Entity& entity = *GetEntity();
  const Entity* routeEntity =
      _usesRoute >= 0 && _usesRoute < static_cast<int>(routes.size()) ? routes[_usesRoute].Get() : nullptr;
  Route* route = routeEntity ? routeEntity->GetBehaviour<Route>() : nullptr;
  if (!route) {
    // The lint checks every enemy's route index against its level's list; should one slip
    // through, the fish would swim nowhere, so say why it is gone. It has ended like any other,
    // or its wave would wait for it for ever.
    Log::Error("Enemy '" + entity.Name() + "': _usesRoute " + std::to_string(_usesRoute) +
               " names no route entity with a Route (the wave counter has " + std::to_string(routes.size()) +
               " routes); the fish is removed");
    ReportEnded();
    entity.Destroy();
    return;
  }
  // A route without waypoints takes the fish away at once, and with one it is at its end already.
  if (route->IsEnd(0) || route->IsEnd(1)) {
    ReportEnded();
    entity.Destroy();
    return;
  }
  _route = route;
  _target = route->GetPosition(0);
  entity.SetWorldPosition(_target);
  _targetIndex = 1;
  HeadFor(route->GetPosition(1));
}

void Enemy::HeadFor(Vec3 target) {
  _target = target;
  _direction = UnitToward(GetEntity()->WorldPosition(), _target);
}

// A fish may be hit before its first tick (made in a tick whose contacts reach it).
void Enemy::OnCreate() { _fullHitPoints = _hitPoints; }

void Enemy::OnStart() {
  Entity& entity = *GetEntity();
  _speed = _maxSpeed;
  mySR = entity.GetBehaviour<SpriteRenderer>();
  if (SpriteRenderer* renderer = mySR.Get()) {
    myColor = renderer->GetColor();
    myColor.a = HalfAlpha;
    renderer->SetColor(myColor);
  }
  _waveCounter = GetScene()->FindBehaviour<WaveCounter>();
  _animator = entity.GetBehaviour<Animator>();
  if (Animator* animator = _animator.Get()) animator->SetInteger("Health", _hitPoints);
}

void Enemy::OnTick() {
  Route* route = _route.Get();
  if (!route) return;
  Move(*route);
  if (GetEntity()->IsDestroyed()) return;
  Face(Time::Delta());
}

// A waypoint counts as passed only when the step leaves the fish further from it than before;
// the fish is then put on it exactly and the rest of the step is dropped.
void Enemy::Move(Route& route) {
  Entity& entity = *GetEntity();
  const Vec3 before = entity.WorldPosition();
  const float d0 = (before - _target).Length();
  const Vec3 after = before + _direction * (_speed * Time::Delta());
  entity.SetWorldPosition(after);
  if ((after - _target).Length() <= d0) return;

  ++_targetIndex;
  entity.SetWorldPosition(_target);
  if (route.IsEnd(_targetIndex)) {
    entity.Destroy();
    return;
  }
  HeadFor(route.GetPosition(_targetIndex));
}

// Turns along the shorter way, a fraction of 3 x the tick's seconds of what is left.
void Enemy::Face(float delta) {
  Entity& entity = *GetEntity();
  const Vec3 at = entity.WorldPosition();
  const float wanted = std::atan2(_target.y - at.y, _target.x - at.x) * RadiansToDegrees + ArtHeading;
  const float current = entity.WorldRotation();
  const float left = std::remainder(wanted - current, 360.0f);
  const float fraction = std::min(TurnRate * delta, 1.0f);
  entity.SetWorldRotation(Normalised(current + left * fraction));
}

void Enemy::takeDamage(int damage) {
  if (!isActive) return;
  if (_armor >= damage) {
    if (ArmourSign* sign = _armourSign.Get()) sign->Flash();
    return;
  }
  // Hit points set after the fish came (a test, an event) still make a whole bar.
  _fullHitPoints = std::max(_fullHitPoints, _hitPoints);
  _hitPoints -= damage;
  if (Animator* animator = _animator.Get()) animator->SetInteger("Health", _hitPoints);
  if (HealthBar* bar = _healthBar.Get()) bar->Show(_hitPoints, _fullHitPoints);
  MakeAt(*GetScene(), damagePrefab, GetEntity()->WorldPosition());
  if (_hitPoints <= 0) Die();
}

void Enemy::Die() {
  MusicController::PlayEffect(OneShotEffect::FishKilled);
  ReportEnded();
  Purse::Earn(_reward);
  if (Entity* pop = _reward > 0 ? MakeAt(*GetScene(), _rewardPrefab, GetEntity()->WorldPosition()) : nullptr) {
    if (RewardPop* shown = pop->GetBehaviour<RewardPop>()) shown->Show(_reward);
  }
  _speed = 0;
  StartRoutine(BeDestroyed());
  isActive = false;
}

Routine Enemy::BeDestroyed() {
  co_await WaitSeconds(DeathSeconds);
  GetEntity()->Destroy();
}

WaveCounter* Enemy::Counter() {
  // Found before the first tick; a fish can end before it (killed or at the base in the tick it
  // was made), so look again then.
  return FoundInScene(*this, _waveCounter);
}

void Enemy::ReportEnded() {
  if (_ended) return;
  _ended = true;
  if (WaveCounter* counter = Counter()) {
    counter->EnemyDied();
  } else {
    Log::Error("Enemy '" + GetEntity()->Name() + "': the scene has no WaveCounter to tell that this fish has ended");
  }
}

void Enemy::OnTriggerEntered(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  if (!other) return;
  // The counter first: when the last fish of the last wave takes the base's last health, the
  // level is passed, and the game over that follows is ignored.
  if (FishGoal* base = other->GetBehaviour<FishGoal>()) {
    ReportEnded();
    base->takeDamage(_damage);
    MakeAt(*GetScene(), explosionPrefab, GetEntity()->WorldPosition());
    GetEntity()->Destroy();
    return;
  }
  if (other->CompareTag(StartTag)) {
    myColor.a = 1;
    if (SpriteRenderer* renderer = mySR.Get()) renderer->SetColor(myColor);
    isActive = true;
  }
}

void Enemy::HatchStop(EntityHandle hatch, float stopTime) {
  currentHatch = hatch;
  StartRoutine(Stop(stopTime));
}

// Every hold runs its own time: a later catch or a release does not cut an earlier one short,
// and each one lets go of whatever hatch holds the fish when it ends.
Routine Enemy::Stop(float secs) {
  _speed = 0;
  co_await WaitSeconds(secs);
  if (Entity* hatch = currentHatch.Get()) {
    if (EnemyHolder* holder = hatch->GetBehaviour<EnemyHolder>()) holder->Remove(GetEntity()->Handle());
    currentHatch = EntityHandle();
  }
  if (!_ended) _speed = _maxSpeed;
}

void Enemy::HatchRelease() {
  currentHatch = EntityHandle();
  if (!_ended) _speed = _maxSpeed;
}

}  // namespace tw::game
