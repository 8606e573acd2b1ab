/*
 * Resolves a contact's handle to an Enemy and damages it; Strike returns true whenever a fish was
 * found, even if the fish discounts the hit.
 */
#include "game/towers/strike.h"

#include "engine/core/entity.h"
#include "engine/core/trigger_contact.h"
#include "game/enemies/enemy.h"

namespace tw::game {

Enemy* FishOf(const TriggerContact& contact) { return FishOf(contact.other); }

Enemy* FishOf(const EntityHandle& body) {
  Entity* entity = body.Get();
  return entity ? entity->GetBehaviour<Enemy>() : nullptr;
}

bool Strike(const TriggerContact& contact, int damage) {
  Enemy* fish = FishOf(contact);
  if (!fish) return false;
  fish->takeDamage(damage);
  return true;
}

}  // namespace tw::game
