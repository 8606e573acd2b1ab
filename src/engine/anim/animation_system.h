#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/scene_system.h"

namespace tw {

class Animator;
class Scene;

// Steps the scene's animators in the Animation phase, in the order they came to life. An animator
// that is switched off or on a hidden entity is skipped and so holds its pose. Animators that come
// to life during the phase (an event that spawns a fish) start with the next one.
class AnimationSystem final : public SceneSystem {
 public:
  explicit AnimationSystem(Scene&) {}

  void RunPhase(TickPhase phase) override;

  void Register(Animator& animator);
  void Unregister(Animator& animator);

 private:
  void CloseHoles();

  std::vector<Animator*> _animators;  // null where one has left since the list was last closed up
  std::size_t _holes = 0;
  bool _stepping = false;
};

}  // namespace tw
