#pragma once

namespace tw {
class Entity;
}

namespace tw::game {

// Puts a marker that rides on a fish `height` world units straight above it, level, however the
// fish has turned: the fish turns its whole entity to face its way, and a bar or sign turned with
// it would be hard to read.
void StandUprightAbove(Entity& marker, float height);

}  // namespace tw::game
