#pragma once

namespace tw {

// The phases of a tick that belong to subsystems rather than to behaviours. The whole order of a
// tick is: Input, first-tick calls, ticks, routines, Contacts, Animation, UI, end-of-tick work
// (background scene loads), destruction, Drawing.
enum class TickPhase { Input, Contacts, Animation, UI, Drawing };

class Entity;

// A per-scene service (trigger contacts, animation, user interface, drawing) that runs in one or
// more phases of the tick. Created on first use by Scene::System<T>().
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void RunPhase(TickPhase phase) = 0;
};

}  // namespace tw
