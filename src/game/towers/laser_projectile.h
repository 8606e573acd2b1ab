#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"

namespace tw::game {

// A travelling laser shot that level data may put on an entity: aimed like a harpoon, it flies
// straight along its own +x axis and hurts every fish it passes through, flying on until
// HitTargetTower() ends it. No tower of the game makes one.
class LaserProjectile final : public Behaviour {
  TW_BEHAVIOUR(LaserProjectile)

 public:
  static void Describe(TypeBuilder<LaserProjectile>& type);

  // Aims at a point and turns the shot toward it.
  void SetTarget(Vec2 tar);
  // The shot has reached the tower it was fired at.
  void HitTargetTower();

  Vec2 Direction() const { return _direction; }

 protected:
  void OnTick() override;
  void OnTriggerEntered(const TriggerContact& contact) override;

 private:
  // Level data: _speed, _damage. The rest is state.
  Vec2 target;
  Vec2 _direction;
  float _speed = 1;  // world units per second of game time
  int _damage = 1;
};

}  // namespace tw::game
