#pragma once

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"

namespace tw::game {

// Pops its user-interface element in with a short run of scales each time it is shown, in real
// time so that it also plays while the game is held.
class EnableCeremony final : public Behaviour {
  TW_BEHAVIOUR(EnableCeremony)

 public:
  static void Describe(TypeBuilder<EnableCeremony>& type);

 protected:
  void OnEnable() override;

 private:
  Routine DoCeremony();

  bool _unscaled = false;
  Vec3 _originalScale{1, 1, 1};

  // Factors of the resting scale, one a step; the smallest is held for two steps.
  static constexpr std::array<Vec3, 5> _scales{
      {{0.5f, 0.6f, 1}, {0.5f, 0.6f, 1}, {0.6f, 0.7f, 1}, {0.8f, 0.9f, 1}, {1, 1, 1}}};
};

}  // namespace tw::game
