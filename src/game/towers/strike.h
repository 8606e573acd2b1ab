#pragma once

#include "engine/core/entity_handle.h"

namespace tw {
struct TriggerContact;
}

namespace tw::game {

class Enemy;

// What the towers' weapons do with a contact: find the fish it is with, and hurt it.

// The fish of the contact, or of the body; null for a body that has gone or is not a fish.
Enemy* FishOf(const TriggerContact& contact);
Enemy* FishOf(const EntityHandle& body);

// Hurts the fish of the contact by `damage`; whether there was one. The fish decides whether the
// hit counts (its armour, whether it is active).
bool Strike(const TriggerContact& contact, int damage);

}  // namespace tw::game
