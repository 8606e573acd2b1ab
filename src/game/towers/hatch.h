#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "game/enemies/enemy_holder.h"

namespace tw::game {

// A hatch: slides from its tower onto the road tile beside it at one unit a second and stays
// there. Each fish that swims in or out of it may be caught and held; each hold that ends wears
// it, and worn out it breaks, lets go of every fish it holds and tells its tower. Of two hatches
// that meet, the one sent earlier breaks. Tagged "Hatch".
class Hatch final : public Behaviour, public EnemyHolder {
  TW_BEHAVIOUR(Hatch)

 public:
  static constexpr const char* HatchTag = "Hatch";
  static constexpr const char* EnemyTag = "Enemy";

  static void Describe(TypeBuilder<Hatch>& type);

  // The tower calls it as soon as it has made the hatch: who sent it, which side it serves and
  // where it comes to rest.
  void AsMade(EntityHandle tow, const std::string& dir, Vec2 tar);
  // One chance to catch the fish.
  void TryToCatch(EntityHandle enemy);
  // A fish's hold has run its time.
  void Remove(EntityHandle enemy) override;
  float GetSpawnTime() const { return spawnTime; }

  const std::vector<EntityHandle>& CaughtFishes() const { return caughtFishes; }
  int Health() const { return health; }
  float CatchChance() const { return catchChance; }
  float StopTime() const { return stopTime; }
  bool OnTarget() const { return _onTarget; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;
  void OnTriggerEntered(const TriggerContact& contact) override;
  void OnTriggerLeft(const TriggerContact& contact) override;

 private:
  void BeDestroyed();

  // Level data (the hatch templates): health, catchChance, stopTime. The rest is state.
  int health = 5;                          // holds that may still end before it breaks
  float catchChance = 0.4f;                // of one attempt
  float stopTime = 2;                      // seconds a caught fish is held
  std::vector<EntityHandle> caughtFishes;  // in the order caught; a fish may stand twice
  EntityHandle tower;
  std::string direction;
  float spawnTime = 0;  // the game clock when it was sent
  Vec3 _target;
  Vec2 _direction;
  bool _onTarget = false;
};

}  // namespace tw::game
