#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/entity_handle.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace tw::game {

class ArmourSign;
class HealthBar;
class Route;
class WaveCounter;

// The most hit points a fish, or health a base, may have: far beyond any level's, and far enough
// below the int limit that damage and rewards counted against them can never overflow.
inline constexpr int MostHitPoints = 1'000'000'000;

// A fish that swims one route toward the base, turning to face its way. Half transparent and out
// of reach of the towers until it passes its route's start marker (tag "Start"); a hit counts
// only when stronger than its armour. Killed, it pays its reward and goes 0.625 s later; on
// reaching the base it tells the wave counter, damages the base and goes at once.
// It turns so that its own -y axis points along its way: the fish's art must head down (-y).
// What the player sees of it besides: a bar over it once wounded, a shield that flashes when a hit
// does nothing because of its armour, and "+N" where it pays its reward.
class Enemy final : public Behaviour {
  TW_BEHAVIOUR(Enemy)

 public:
  static constexpr float DeathSeconds = 0.625f;  // game time between the killing hit and removal
  static constexpr float TurnRate = 3;           // fraction of the turn made per second

  static void Describe(TypeBuilder<Enemy>& type);

  // Called by the wave that made this enemy, in the same tick: places it on routes[_usesRoute].
  void SetRoute(const std::vector<EntityHandle>& routes);
  void takeDamage(int damage);
  // A hatch holds the enemy still for `stopTime` seconds of game time.
  void HatchStop(EntityHandle hatch, float stopTime);
  // The holding hatch broke: swim on at once.
  void HatchRelease();

  bool IsActive() const { return isActive; }
  // The waypoint the enemy heads for; only grows, so towers take it as how far the fish has come.
  int GetTargetIndex() const { return _targetIndex; }
  int UsesRoute() const { return _usesRoute; }
  float MaxSpeed() const { return _maxSpeed; }
  int HitPoints() const { return _hitPoints; }
  int FullHitPoints() const { return _fullHitPoints; }
  int Armor() const { return _armor; }
  // Health the base loses when the fish reaches it.
  int BaseDamage() const { return _damage; }
  int Reward() const { return _reward; }
  // How the fish is drawn where it stands for its kind (the next-wave preview): its side view.
  const SpriteRef& Icon() const { return _icon; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;
  void OnTriggerEntered(const TriggerContact& contact) override;

 private:
  void Move(Route& route);
  void Face(float delta);
  void HeadFor(Vec3 target);
  void Die();
  WaveCounter* Counter();
  void ReportEnded();
  Routine BeDestroyed();
  Routine Stop(float secs);

  // Level data (each enemy template sets them): _maxSpeed, _hitPoints, _armor, _usesRoute,
  // _damage, _reward, explosionPrefab, damagePrefab, and what the player is shown: _rewardPrefab,
  // _healthBar, _armourSign, _icon. The rest is state the trace shows.
  float _maxSpeed = 0;  // world units per second of game time
  float _speed = 0;     // _maxSpeed while swimming, 0 while held or dying
  int _hitPoints = 3;
  int _armor = 0;      // a hit not stronger than this does nothing
  int _usesRoute = 0;  // index into the wave counter's _routes
  int _damage = 1;     // health the base loses
  int _reward = 0;     // money paid on the kill
  Ref<Route> _route;
  EntityHandle currentHatch;
  TemplateRef explosionPrefab;  // made where the fish reaches the base
  TemplateRef damagePrefab;     // made where a hit counts
  TemplateRef _rewardPrefab;    // made where the fish is killed, told the reward (a RewardPop)
  Ref<HealthBar> _healthBar;    // the fish's own bar, shown from the first hit that counts
  Ref<ArmourSign> _armourSign;  // the fish's own shield, flashed by a hit its armour stops
  SpriteRef _icon;
  int _fullHitPoints = 0;  // _hitPoints as the fish came
  int _targetIndex = 0;
  Vec3 _target;
  Vec3 _direction;
  Ref<WaveCounter> _waveCounter;
  Ref<Animator> _animator;
  Ref<SpriteRenderer> mySR;
  Color myColor{0, 0, 0, 0};
  bool isActive = false;
  // The wave counter has been told this enemy ended. A fish killed in the tick it reaches the base
  // must not be counted twice, or the next wave would start while fish of this one still swim;
  // and a dead fish stays still even when a hold on it ends.
  bool _ended = false;
};

}  // namespace tw::game
