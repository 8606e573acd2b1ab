#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_set.h"
#include "engine/core/asset_library.h"
#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite_renderer.h"

namespace tw {

// Plays an animation set on its entity: a state machine over the set's states, driven by bool
// and int parameters and by playing states by name. Each step (the Animation phase) takes the
// first transition that holds, advances the clip by game time times _speed times the state's
// speed, calls the events it passed and writes the tracks into the sprite renderers and
// transforms of the entity and its children. Switched off, it holds its pose.
//
// Events fire once each time the clip passes their time, a loop's wrap included; an event at the
// point a state is entered fires on the first step that moves on from it. A step that covers a
// whole pass or more (a very short clip, a big time scale) fires each event once, not once per
// pass it skipped. Only one transition is taken a step.
class Animator : public Behaviour {
  TW_BEHAVIOUR(Animator)

 public:
  static void Describe(TypeBuilder<Animator>& type);

  const AnimationSet* GetAnimationSet() const { return _controller.Get(); }
  // Swaps the set. The current state carries on, at the same point, if the new set has a state
  // of that name; otherwise the new set's default state starts. Parameters of the same name and
  // kind keep their values; the others start at the new set's defaults.
  void SetAnimationSet(const AnimationSet* set);

  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;

  // Enters the state at a normalised time (0 = its start, 1 = its end), even if it is the current one.
  // By name (buttons, events) it is "PlayState" with the state's name, from the start.
  void Play(std::string_view state, float normalisedTime = 0);
  // "" when there is no animation set.
  const std::string& CurrentState() const;
  // Where the current pass of the clip is, 0 to 1.
  float NormalisedTime() const;

  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  // One Animation-phase step over `deltaSeconds` of game time (the AnimationSystem calls it).
  void Step(float deltaSeconds);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend class AnimationSystem;

  enum class Flow { Continue, StateChanged, Stop };
  struct Target {
    EntityHandle entity;
    Ref<SpriteRenderer> renderer;
  };

  void PlayFromStart(const std::string& state) { Play(state, 0); }
  void EnsureInitialised();
  void EnterState(int state, double normalisedTime, float blendSeconds);
  void EvaluateTransitions();
  Flow Advance(double seconds);
  Flow FireEvents(double after, double upTo);
  void ResolveTargets();
  std::array<float, 4> CurrentValue(const AnimationTrack& track, const Target& target) const;
  void Apply();
  const AnimationState* Current() const;
  int ParameterIndex(std::string_view name, ParameterKind kind, const char* operation) const;
  void Complain(const std::string& problem) const;
  // For problems that would repeat every step: said once per animator.
  void ComplainOnce(const std::string& problem);

  // Level data.
  AssetRef<AnimationSet> _controller;
  float _speed = 1;
  std::string _state;  // in level data the state to start in ("" = the default); then the current one

  // Run time.
  bool _initialised = false;
  const AnimationSet* _set = nullptr;  // the set the state below belongs to
  std::vector<int> _parameters;        // bools as 0 or 1
  int _current = -1;
  double _time = 0;            // seconds into the current pass
  double _elapsed = 0;         // normalised time since the state was entered, passes counted (for exit times)
  bool _fresh = false;         // events at _time are still due: the state was just entered
  std::uint64_t _entries = 0;  // bumped on every state entry, so an event that changes state ends the old pass
  bool _targetsResolved = false;
  std::vector<Target> _targets;                  // one per track of the current state
  std::vector<std::array<float, 4>> _blendFrom;  // pose when an easing transition began, per track
  double _blendElapsed = 0;
  double _blendDuration = 0;
  std::vector<std::string> _complained;
  // Where the scene's AnimationSystem keeps this animator, so leaving the list costs no search.
  std::size_t _animationSlot = static_cast<std::size_t>(-1);
};

}  // namespace tw
