/*
 * Registers destroyThis as a named operation, through which an effect's animation removes the
 * whole entity.
 */
#include "game/enemies/explosion_destroy.h"

#include "engine/core/entity.h"

namespace tw::game {

void ExplosionDestroy::Describe(TypeBuilder<ExplosionDestroy>& type) {
  type.Operation("destroyThis", &ExplosionDestroy::destroyThis);
}

void ExplosionDestroy::destroyThis() { GetEntity()->Destroy(); }

}  // namespace tw::game
