#pragma once

#include "engine/core/vec.h"

namespace tw {
class Entity;
}

namespace tw::game {

// A slide along y in game time, for the front-end pieces that move into place. Each behaviour
// keeps the slide's values as its own fields (level data sets the time and the marks, the trace
// shows the rest); these two steps work on them.

// Puts the entity at `position` with its y on the start mark, and returns the speed that reaches
// the end mark in `seconds`. A slide of no length has no speed: it lands on its end at the first
// tick that has time in it, without dividing by 0.
float StartVerticalSlide(Entity& entity, Vec3& position, float startY, float endY, float seconds);

// One tick of the slide: moves on and counts the time. The tick that takes the time past
// `seconds` puts it exactly on `endY`, whatever the tick lengths; after that it does nothing.
void StepVerticalSlide(Entity& entity, Vec3& position, float speed, float& elapsed, float seconds, float endY);

}  // namespace tw::game
