#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "game/enemies/fish_goal.h"

namespace tw::game {

// The player's base at the end of the routes. Fish that reach it take its health; when none is
// left it shows its destruction and the level is lost.
class Base : public Behaviour, public FishGoal {
  TW_BEHAVIOUR(Base)

 public:
  static void Describe(TypeBuilder<Base>& type);

  void takeDamage(int damage) override;
  // The health it started the level with: what a pass is measured against for its stars.
  int FullHealth() const { return _fullHealth; }

 protected:
  void OnStart() override;

 private:
  int _health = 10;
  int _fullHealth = 10;  // _health as the level began; not level data
  Ref<Animator> _animator;
};

}  // namespace tw::game
