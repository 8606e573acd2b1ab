#include "game/enemies/wave.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/enemies/enemy.h"
#include "game/enemies/wave_counter.h"
#include "game/shared/purse.h"

namespace tw::game {

void Wave::Describe(TypeBuilder<Wave>& type) {
  // A negative pause would send the whole wave in one tick; a negative reward would take money.
  type.Field("_spawnInterval", &Wave::_spawnInterval, AtLeast{0, "the seconds between two enemies"});
  type.Field("_moneyReward", &Wave::_moneyReward, AtLeast{0, "the money the wave pays as it begins"});
  type.Field("_enemies", &Wave::_enemies);
}

void Wave::Trigger(std::vector<EntityHandle> routes) { StartRoutine(Spawner(std::move(routes))); }

Routine Wave::Spawner(std::vector<EntityHandle> routes) {
  WaveCounter* counter = GetEntity()->GetBehaviour<WaveCounter>();
  if (!counter) {
    Log::Error("Wave on '" + GetEntity()->Path() +
               "': no WaveCounter on the same entity to count the wave; nothing is sent");
    co_return;
  }
  Purse::Earn(_moneyReward);
  counter->WaveCount();
  counter->EnemyCount(static_cast<int>(_enemies.size()));

  // The pause follows every enemy, the last one included.
  for (std::size_t i = 0; i < _enemies.size(); ++i) {
    const Template* source = _enemies[i].Get();
    Entity* made = source && source->Root() ? GetScene()->Instantiate(*source) : nullptr;
    Enemy* enemy = made ? made->GetBehaviour<Enemy>() : nullptr;
    if (enemy) {
      enemy->SetRoute(routes);
    } else {
      // The lint refuses such entries. Nothing here can end, so count it as ended now, or the
      // wave would wait for it for ever.
      Log::Error("Wave on '" + GetEntity()->Path() + "': _enemies element " + std::to_string(i) +
                 (made ? " has no Enemy on its root" : " names no template"));
      counter->EnemyDied();
    }
    co_await WaitSeconds(_spawnInterval);
  }
}

}  // namespace tw::game
