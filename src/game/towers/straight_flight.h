#pragma once

#include "engine/core/vec.h"

namespace tw {
class Entity;
}

namespace tw::game {

// The flight every shot of the game shares: it faces where it is going and moves along its own +x
// axis, so a turn of the entity is a turn of the flight.

// The unit direction from the entity toward `target`, with the entity turned to face it. With
// nowhere to point (the target is where it stands) it is the zero vector and the entity keeps the
// heading it was made with.
Vec2 AimAt(Entity& entity, Vec2 target);

// Moves the entity `distance` world units along its own +x axis.
void FlyForward(Entity& entity, float distance);

}  // namespace tw::game
