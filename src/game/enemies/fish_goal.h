#pragma once

namespace tw::game {

// What a fish swims to and hurts on arrival: the player's base (level/base.h), which stands above
// this folder. The fish finds it on what it touches; the lint looks for its trigger area on the
// routes.
class FishGoal {
 public:
  virtual ~FishGoal() = default;
  virtual void takeDamage(int damage) = 0;
};

}  // namespace tw::game
