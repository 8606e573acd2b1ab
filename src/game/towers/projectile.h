#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"

namespace tw::game {

// A harpoon: flies straight along its own +x axis and is used up on the first fish it touches,
// whether or not the hit counts. Tagged "Projectile", so the destroy boundary removes a miss.
class Projectile final : public Behaviour {
  TW_BEHAVIOUR(Projectile)

 public:

  static void Describe(TypeBuilder<Projectile>& type);

  // Aims at a point and turns the harpoon toward it; the tower calls it as soon as it is made.
  void SetTarget(Vec2 tar);

  Vec2 Direction() const { return _direction; }

 protected:
  void OnStart() override;
  void OnTick() override;
  void OnTriggerEntered(const TriggerContact& contact) override;

 private:
  void Launch();

  // Level data (the harpoon template): _speed, _damage. The rest is state the trace shows.
  Vec2 target;
  Vec2 _direction;
  float _speed = 1;  // world units per second of game time
  int _damage = 1;
  // The launch sound has played. A harpoon can hit in the tick it was made, before its first
  // tick; it still makes its sound, once.
  bool _launched = false;
};

}  // namespace tw::game
