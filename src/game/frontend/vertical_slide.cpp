/*
 * Moves an entity by steps on state the caller owns: the start gives the speed, and each tick
 * updates position and elapsed time.
 */
#include "game/frontend/vertical_slide.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"

namespace tw::game {

float StartVerticalSlide(Entity& entity, Vec3& position, float startY, float endY, float seconds) {
  position.y = startY;
  entity.SetLocalPosition(position);
  return seconds > 0 ? (endY - startY) / seconds : 0;
}

void StepVerticalSlide(Entity& entity, Vec3& position, float speed, float& elapsed, float seconds, float endY) {
  if (elapsed > seconds) return;
  const float delta = Time::Delta();
  position.y += speed * delta;
  elapsed += delta;
  // With 1 s and ticks of 0.4 s, the third reaches 1.2 s and would overshoot.
  if (elapsed > seconds) position.y = endY;
  entity.SetLocalPosition(position);
}

}  // namespace tw::game
