#pragma once

#include "engine/core/type_info.h"
#include "game/towers/straight_flight.h"

namespace tw::game {

// A harpoon: flies straight along its own +x axis and is used up on the first fish it touches,
// whether or not the hit counts. Tagged "Projectile", so the destroy boundary removes a miss.
class Projectile final : public StraightShot {
  TW_BEHAVIOUR(Projectile)

 public:
  static void Describe(TypeBuilder<Projectile>& type);

 protected:
  void OnStart() override;
  void OnTriggerEntered(const TriggerContact& contact) override;

 private:
  void Launch();

  // The launch sound has played. A harpoon can hit in the tick it was made, before its first
  // tick; it still makes its sound, once.
  bool _launched = false;
};

}  // namespace tw::game
