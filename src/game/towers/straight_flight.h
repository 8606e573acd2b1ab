#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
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

// A shot aimed at a point that flies there straight, every tick of game time: the harpoon and the
// laser projectile. Its fields lead each one's description, in this order.
class StraightShot : public Behaviour {
 public:
  // Aims at a point and turns the shot toward it; the tower calls it as soon as the shot is made.
  void SetTarget(Vec2 tar);
  Vec2 Direction() const { return _direction; }
  int Damage() const { return _damage; }

 protected:
  template <class Shot> static void DescribeFlight(TypeBuilder<Shot>& type) {
    type.StateField("target", &StraightShot::target);
    type.StateField("_direction", &StraightShot::_direction);
    // A shot of no speed never arrives; one that flies backwards never either.
    type.Field("_speed", &StraightShot::_speed, Above{0, "world units a second"});
    type.Field("_damage", &StraightShot::_damage, AtLeast{0, "the damage of one hit"});
  }
  void OnTick() override;

 private:
  // Level data (the shot's template): _speed, _damage. The rest is state the trace shows.
  Vec2 target;
  Vec2 _direction;
  float _speed = 1;  // world units per second of game time
  int _damage = 1;
};

}  // namespace tw::game
