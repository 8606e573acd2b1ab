/*
 * Places a marker by its parent's world position with rotation zero; a marker without a parent is
 * left alone.
 */
#include "game/enemies/upright_above.h"

#include "engine/core/entity.h"

namespace tw::game {

void StandUprightAbove(Entity& marker, float height) {
  const Entity* carrier = marker.Parent();
  if (!carrier) return;
  const Vec3 at = carrier->WorldPosition();
  marker.SetWorldRotation(0);
  marker.SetWorldPosition({at.x, at.y + height, at.z});
}

}  // namespace tw::game
