#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// Drifts its entity one world unit a second of game time to its own left; still while paused.
class TempMoveLeft final : public Behaviour {
  TW_BEHAVIOUR(TempMoveLeft)

 public:
  static void Describe(TypeBuilder<TempMoveLeft>& type);

 protected:
  void OnTick() override;
};

}  // namespace tw::game
