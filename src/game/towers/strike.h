#pragma once

namespace tw {
struct TriggerContact;
}

namespace tw::game {

class Enemy;

// What the towers' weapons do with a contact: find the fish it is with, and hurt it.

// The fish of the contact; null for a body that has gone or is not a fish.
Enemy* FishOf(const TriggerContact& contact);

// Hurts the fish of the contact by `damage`; whether there was one. The fish decides whether the
// hit counts (its armour, whether it is active).
bool Strike(const TriggerContact& contact, int damage);

}  // namespace tw::game
