#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// Its trigger area covers the playfield; a harpoon (tag "Projectile") that leaves it has missed
// and is removed. Nothing else is touched.
class DestroyBoundary final : public Behaviour {
  TW_BEHAVIOUR(DestroyBoundary)

 public:
  static constexpr const char* ProjectileTag = "Projectile";

  static void Describe(TypeBuilder<DestroyBoundary>& type);

 protected:
  void OnTriggerLeft(const TriggerContact& contact) override;
};

}  // namespace tw::game
