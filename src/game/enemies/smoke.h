#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"

namespace tw::game {

// A puff left where a tower was removed: turned at random, it drifts off one way and removes
// itself when its time has run down.
class Smoke final : public Behaviour {
  TW_BEHAVIOUR(Smoke)

 public:
  static void Describe(TypeBuilder<Smoke>& type);

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  float _destroyTime = 1;  // seconds of game time left
  Vec3 _direction;         // unit drift direction in the puff's own axes
  float _speed = 1;        // units per second of game time
};

}  // namespace tw::game
