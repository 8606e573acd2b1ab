#pragma once

#include "engine/core/entity_handle.h"

namespace tw::game {

// What holds an enemy still (a hatch): told when a hold has run its time, so it lets go of the
// fish. The hatch behaviour derives from this as well as from Behaviour, and the enemy finds it
// on the hatch's entity with GetBehaviour<EnemyHolder>().
class EnemyHolder {
 public:
  virtual void Remove(EntityHandle enemy) = 0;

 protected:
  ~EnemyHolder() = default;
};

}  // namespace tw::game
