/*
 * Destroys an entity leaving the trigger when its tag matches; a contact whose entity handle is
 * empty is skipped.
 */
#include "game/enemies/destroy_boundary.h"

#include "engine/core/entity.h"

namespace tw::game {

void DestroyBoundary::Describe(TypeBuilder<DestroyBoundary>&) {}

void DestroyBoundary::OnTriggerLeft(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  if (other && other->CompareTag(ProjectileTag)) other->Destroy();
}

}  // namespace tw::game
