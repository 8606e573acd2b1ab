#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/time.h"

namespace tw {

void AnimationSystem::RunPhase(TickPhase phase) {
  if (phase != TickPhase::Animation) return;
  const float delta = Time::Delta();
  _stepping = true;
  const std::size_t count = _animators.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* animator = _animators[i];
    if (animator && animator->IsActiveAndEnabled()) animator->Step(delta);
  }
  _stepping = false;
  CloseHoles();
}

// An animator registers once, when it comes to life, so the list keeps that order.
void AnimationSystem::Register(Animator& animator) {
  animator._animationSlot = _animators.size();
  _animators.push_back(&animator);
}

// A shoal of thousands loses fish every tick: each leaves a hole at its own slot, found without a
// search, and the list closes up at most once a tick (mid-phase the loop holds indices into it).
void AnimationSystem::Unregister(Animator& animator) {
  const std::size_t slot = animator._animationSlot;
  if (slot >= _animators.size() || _animators[slot] != &animator) return;
  _animators[slot] = nullptr;
  animator._animationSlot = static_cast<std::size_t>(-1);
  ++_holes;
  if (!_stepping && _holes * 2 > _animators.size()) CloseHoles();
}

void AnimationSystem::CloseHoles() {
  if (_holes == 0) return;
  std::erase(_animators, nullptr);
  for (std::size_t i = 0; i < _animators.size(); ++i) _animators[i]->_animationSlot = i;
  _holes = 0;
}

}  // namespace tw
