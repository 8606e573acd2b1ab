#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"

namespace tw::game {

// One scripted wave: the enemies it sends in order, the pause after each, and the money it pays
// when it begins. It sits on the wave counter's entity, which begins it.
class Wave final : public Behaviour {
  TW_BEHAVIOUR(Wave)

 public:
  static void Describe(TypeBuilder<Wave>& type);

  // Begins the wave: pays, counts itself, creates its first enemy at once and the rest later.
  void Trigger(std::vector<EntityHandle> routes);

  const std::vector<TemplateRef>& Enemies() const { return _enemies; }

 private:
  Routine Spawner(std::vector<EntityHandle> routes);

  float _spawnInterval = 0;
  int _moneyReward = 0;
  std::vector<TemplateRef> _enemies;
};

}  // namespace tw::game
