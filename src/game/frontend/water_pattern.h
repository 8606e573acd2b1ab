#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// Shows a background sprite untinted: its own material colour becomes opaque white.
class WaterPattern final : public Behaviour {
  TW_BEHAVIOUR(WaterPattern)

 public:
  static void Describe(TypeBuilder<WaterPattern>& type);

 protected:
  void OnStart() override;
};

}  // namespace tw::game
