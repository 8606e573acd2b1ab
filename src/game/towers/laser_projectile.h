#pragma once

#include "engine/core/type_info.h"
#include "game/towers/straight_flight.h"

namespace tw::game {

// A travelling laser shot that level data may put on an entity: aimed like a harpoon, it flies
// straight along its own +x axis and hurts every fish it passes through, flying on until
// HitTargetTower() ends it. No tower of the game makes one.
class LaserProjectile final : public StraightShot {
  TW_BEHAVIOUR(LaserProjectile)

 public:
  static void Describe(TypeBuilder<LaserProjectile>& type);

  // The shot has reached the tower it was fired at.
  void HitTargetTower();

 protected:
  void OnTriggerEntered(const TriggerContact& contact) override;
};

}  // namespace tw::game
