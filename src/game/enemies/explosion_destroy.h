#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// On one-shot effects (a hit splash, an explosion): the effect's own animation calls destroyThis
// through an event once it has played.
class ExplosionDestroy final : public Behaviour {
  TW_BEHAVIOUR(ExplosionDestroy)

 public:
  static void Describe(TypeBuilder<ExplosionDestroy>& type);

  void destroyThis();
};

}  // namespace tw::game
