#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// Keyboard shortcuts a scene may carry: the digit key 1 goes back to the first scene of the build
// order, Escape quits. Both are tested as held, so holding 1 loads the first scene every tick.
class SceneChanger final : public Behaviour {
  TW_BEHAVIOUR(SceneChanger)

 public:
  static void Describe(TypeBuilder<SceneChanger>&) {}

 protected:
  void OnTick() override;
};

}  // namespace tw::game
