#include "game/frontend/temp_move_left.h"

#include <cmath>
#include <numbers>

#include "engine/core/entity.h"
#include "engine/core/time.h"

namespace tw::game {

void TempMoveLeft::Describe(TypeBuilder<TempMoveLeft>&) {}

void TempMoveLeft::OnTick() {
  // Along the entity's own x axis as it is turned in the world; its scale does not stretch the step.
  Entity* entity = GetEntity();
  const float radians = entity->WorldRotation() * std::numbers::pi_v<float> / 180;
  const float step = -Time::Delta();
  entity->SetWorldPosition(entity->WorldPosition() + Vec3{step * std::cos(radians), step * std::sin(radians), 0});
}

}  // namespace tw::game
