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
  std::erase(_animators, nullptr);
}

// An animator registers once, when it comes to life, so the list keeps that order.
void AnimationSystem::Register(Animator& animator) { _animators.push_back(&animator); }

void AnimationSystem::Unregister(Animator& animator) {
  const auto it = std::find(_animators.begin(), _animators.end(), &animator);
  if (it == _animators.end()) return;
  // Mid-phase the loop holds indices into the list: leave a hole and close it afterwards.
  if (_stepping) {
    *it = nullptr;
  } else {
    _animators.erase(it);
  }
}

std::size_t AnimationSystem::AnimatorCount() const {
  return static_cast<std::size_t>(std::count_if(_animators.begin(), _animators.end(), [](Animator* a) { return a; }));
}

}  // namespace tw
