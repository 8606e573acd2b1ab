/*
 * Runs a small state machine over an animation set and turns the current state's clip into events,
 * sprites, colours and transforms. A step evaluates transitions, moves the clip on, fires the
 * events it passed and then writes the pose; handlers may change the state in the middle of this,
 * so control comes back through a Flow value. State changes go through EnterState, which resets
 * the clock, the blend and the cached targets together. Parameters sit in a vector parallel to the
 * set's own list, so a change of set has to rebuild it.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace tw {

namespace {

// CurrentState returns a reference, so the empty answer needs a string that outlives the call.
const std::string NoState;

const char* KindName(ParameterKind kind) { return kind == ParameterKind::Bool ? "bool" : "int"; }

std::string StateList(const AnimationSet& set) {
  std::string list;
  for (const AnimationState& state : set.states) list += (list.empty() ? "" : ", ") + state.name;
  return list;
}

// An event a hair before where the clip stands counts as reached (see AnimationTimeSlack).
double EffectiveTime(float time) { return std::max(0.0, static_cast<double>(time) - AnimationTimeSlack); }

}  // namespace

// The bound operation is PlayFromStart because Play has a second argument, which a call by name
// with just a state's name could not fill.
void Animator::Describe(TypeBuilder<Animator>& type) {
  type.Field("_controller", &Animator::_controller).Field("_speed", &Animator::_speed).Field("_state", &Animator::_state);
  type.Operation("PlayState", &Animator::PlayFromStart);
}

void Animator::OnCreate() {
  EnsureInitialised();
  GetScene()->System<AnimationSystem>().Register(*this);
}

void Animator::OnDestroy() { GetScene()->System<AnimationSystem>().Unregister(*this); }

// Runs once, from whichever comes first: OnCreate, a step, or a call from elsewhere to play a
// state, use a parameter or swap the set. Without a set, _current stays -1, so Current() is null
// and Step does nothing.
void Animator::EnsureInitialised() {
  if (_initialised) return;
  _initialised = true;
  _set = _controller.Get();
  if (!_set) {
    if (!_state.empty()) Complain("_state names '" + _state + "' but there is no _controller to take it from");
    _state.clear();
    return;
  }
  _parameters.clear();
  for (const AnimationParameter& parameter : _set->parameters) _parameters.push_back(parameter.defaultValue);
  int start = _set->defaultState;
  if (!_state.empty()) {
    // Before the first entry _state is a request from level data. An unknown name is reported and
    // the set's default state starts instead; EnterState then overwrites _state with the state
    // really entered.
    const int asked = _set->FindState(_state);
    if (asked >= 0) {
      start = asked;
    } else {
      Complain("_state names '" + _state + "', which animation set '" + _set->id + "' does not have (it has " +
               StateList(*_set) + "); starting in '" + _set->states[static_cast<std::size_t>(start)].name + "'");
    }
  }
  EnterState(start, 0, 0);
}

// Before initialisation this just puts the set in place and lets the normal start run, so a start
// state named in level data is still looked up, now in the new set.
void Animator::SetAnimationSet(const AnimationSet* set) {
  if (!_initialised) {
    _controller = AssetRef<AnimationSet>(set);
    EnsureInitialised();
    return;
  }
  // Setting the same set again must not restart the clip or reset the parameters.
  if (set == _set) return;
  // These are copied before _set changes, because Current() indexes _set with _current and would
  // otherwise look into the wrong set.
  const AnimationSet* old = _set;
  const std::vector<int> oldValues = _parameters;
  const std::string oldState = CurrentState();
  const float normalised = NormalisedTime();
  _controller = AssetRef<AnimationSet>(set);
  _set = set;
  _parameters.clear();
  if (!set) {
    _current = -1;
    _state.clear();
    _targets.clear();
    _blendDuration = 0;
    return;
  }
  for (const AnimationParameter& parameter : set->parameters) {
    int value = parameter.defaultValue;
    if (old) {
      const int before = old->FindParameter(parameter.name);
      // The kind must match as well as the name: an int holding 5 would make no sense as a bool of
      // the same name, so that one takes its default.
      if (before >= 0 && old->parameters[static_cast<std::size_t>(before)].kind == parameter.kind) {
        value = oldValues[static_cast<std::size_t>(before)];
      }
    }
    _parameters.push_back(value);
  }
  const int kept = oldState.empty() ? -1 : set->FindState(oldState);
  if (kept < 0) {
    EnterState(set->defaultState, 0, 0);
    return;
  }
  // The same state in the new set: it carries on where it was, its exit-time count too, and the
  // events at this very point (already fired under the old set) are not fired again.
  const double elapsed = _elapsed;
  // The position carries over as a fraction, since the two clips may differ in length: 1 s into a
  // 2 s clip becomes 2 s into a 4 s one. EnterState also sets _elapsed to that fraction, so a
  // count of 3.5 passes would drop to 0.5 if it were not put back afterwards.
  EnterState(kept, normalised, 0);
  _elapsed = elapsed;
  _fresh = false;
}

const AnimationState* Animator::Current() const {
  return _set && _current >= 0 ? &_set->states[static_cast<std::size_t>(_current)] : nullptr;
}

const std::string& Animator::CurrentState() const {
  const AnimationState* state = Current();
  return state ? state->name : NoState;
}

// Relies on a clip length above 0, as Advance does. A clip that does not loop stays at 1 once it
// has ended.
float Animator::NormalisedTime() const {
  const AnimationState* state = Current();
  return state ? static_cast<float>(_time / state->clip.length) : 0.0f;
}

void Animator::Complain(const std::string& problem) const {
  Log::Error(GetEntity() ? GetEntity()->Path() + ": Animator: " + problem : "Animator: " + problem);
}

void Animator::ComplainOnce(const std::string& problem) {
  // Compares the whole text, so the same problem with another value is a new one: a speed of -1
  // and later -2 are reported once each.
  if (std::find(_complained.begin(), _complained.end(), problem) != _complained.end()) return;
  _complained.push_back(problem);
  Complain(problem);
}

// --- Parameters ----------------------------------------------------------------------------------

int Animator::ParameterIndex(std::string_view name, ParameterKind kind, const char* operation) const {
  // The getters may be the first thing to touch a fresh animator; animators are never const objects.
  const_cast<Animator*>(this)->EnsureInitialised();
  auto call = [&] { return std::string(operation) + "(\"" + std::string(name) + "\")"; };
  // Each failed lookup is logged on every call and gives -1; the setters then change nothing and
  // the getters answer false or 0.
  if (!_set) {
    Complain(call() + ": there is no animation set");
    return -1;
  }
  const int index = _set->FindParameter(name);
  if (index < 0) {
    std::string names;
    for (const AnimationParameter& p : _set->parameters) names += (names.empty() ? "" : ", ") + p.name;
    Complain(call() + ": animation set '" + _set->id + "' has no parameter of that name (" +
             (names.empty() ? "it has none" : "it has " + names) + ")");
    return -1;
  }
  const ParameterKind declared = _set->parameters[static_cast<std::size_t>(index)].kind;
  if (declared != kind) {
    Complain(call() + ": '" + std::string(name) + "' is " + (declared == ParameterKind::Bool ? "a " : "an ") +
             KindName(declared) + " parameter of animation set '" + _set->id + "'");
    return -1;
  }
  return index;
}

// Only stores the value. Transitions read it in the next step, so a value set and put back between
// two steps has no effect.
void Animator::SetBool(std::string_view name, bool value) {
  const int index = ParameterIndex(name, ParameterKind::Bool, "SetBool");
  if (index >= 0) _parameters[static_cast<std::size_t>(index)] = value ? 1 : 0;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int index = ParameterIndex(name, ParameterKind::Int, "SetInteger");
  if (index >= 0) _parameters[static_cast<std::size_t>(index)] = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int index = ParameterIndex(name, ParameterKind::Bool, "GetBool");
  return index >= 0 && _parameters[static_cast<std::size_t>(index)] != 0;
}

int Animator::GetInteger(std::string_view name) const {
  const int index = ParameterIndex(name, ParameterKind::Int, "GetInteger");
  return index >= 0 ? _parameters[static_cast<std::size_t>(index)] : 0;
}

// --- States --------------------------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalisedTime) {
  EnsureInitialised();
  auto call = [&] { return "Play(\"" + std::string(state) + "\")"; };
  if (!_set) {
    Complain(call() + ": there is no animation set");
    return;
  }
  const int index = _set->FindState(state);
  if (index < 0) {
    Complain(call() + ": animation set '" + _set->id + "' has no state of that name (it has " + StateList(*_set) + ")");
    return;
  }
  // Written as a negation so that NaN fails it too. NaN then needs its own case, because
  // std::clamp would hand it back unchanged; 1.5 becomes 1.
  if (!(normalisedTime >= 0 && normalisedTime <= 1)) {
    Complain(call() + ": expected a normalised time from 0 to 1, got " + std::to_string(normalisedTime));
    normalisedTime = std::isnan(normalisedTime) ? 0.0f : std::clamp(normalisedTime, 0.0f, 1.0f);
  }
  EnterState(index, normalisedTime, 0);
}

void Animator::EnterState(int state, double normalisedTime, float blendSeconds) {
  _current = state;
  const AnimationState& entered = _set->states[static_cast<std::size_t>(state)];
  _state = entered.name;
  _time = normalisedTime * entered.clip.length;
  // Counts from the entry point, not from 0: entered at 0.5, a state meets an exit time of 1 after
  // half a pass.
  _elapsed = normalisedTime;
  _fresh = true;
  ++_entries;
  // Targets are matched to tracks by index, so those of the previous state are useless here.
  _targetsResolved = false;
  _blendDuration = 0;
  _blendElapsed = 0;
  // Must come after _current and _targetsResolved are set, so that the new state's tracks are the
  // ones resolved. Start values are read from the entity itself, so a transition that interrupts
  // another blend continues from the half-blended pose without a jump.
  if (blendSeconds > 0) {
    // Numeric properties ease from where they stand now; sprites switch at once.
    ResolveTargets();
    _blendFrom.assign(entered.clip.tracks.size(), {});
    for (std::size_t k = 0; k < entered.clip.tracks.size(); ++k) {
      _blendFrom[k] = CurrentValue(entered.clip.tracks[k], _targets[k]);
    }
    _blendDuration = blendSeconds;
  }
}

void Animator::EvaluateTransitions() {
  // List order is priority: the first transition that holds wins.
  for (const AnimationTransition& transition : _set->transitions) {
    if (transition.from == AnimationTransition::AnyState) {
      // "any" never re-enters the state it would lead to, or a held condition would restart it every step.
      if (transition.to == _current) continue;
    } else if (transition.from != _current) {
      continue;
    }
    // _elapsed keeps growing past the end of a clip that does not loop. With a 2 s clip at normal
    // speed, an exit time of 1.5 is met after 3 s, one second after the pose has stopped.
    if (transition.exitTime && _elapsed + AnimationTimeSlack < *transition.exitTime) continue;
    // With no conditions this is true, so a transition with neither conditions nor exit time is
    // taken at the first step that reaches it.
    const bool holds =
        std::all_of(transition.conditions.begin(), transition.conditions.end(), [&](const AnimationCondition& condition) {
          return condition.Holds(_parameters[static_cast<std::size_t>(condition.parameter)]);
        });
    if (!holds) continue;
    EnterState(transition.to, 0, transition.duration);
    return;
  }
}

// --- Time and events -----------------------------------------------------------------------------

void Animator::Step(float deltaSeconds) {
  EnsureInitialised();
  if (!Current()) return;
  float speed = _speed;
  // The negated test catches NaN as well. At speed 0 transitions are still taken and the pose is
  // still written.
  if (!(speed >= 0)) {
    ComplainOnce("_speed is " + std::to_string(_speed) + "; clips cannot run backwards, so it holds as if 0");
    speed = 0;
  }
  // Transitions go first, so a newly entered state gets this step's full time and its entry events
  // can fire at once.
  EvaluateTransitions();
  const double gameSeconds = static_cast<double>(deltaSeconds) * speed;
  // The state's own speed drives the clip but not the blend. With a delta of 0.1, _speed 2 and a
  // state speed of 0.5, the clip moves 0.1 s and the blend 0.2 s. After Stop the entity may be
  // gone, so nothing more is touched; after StateChanged the new state is posed in this same step.
  if (Advance(gameSeconds * Current()->speed) == Flow::Stop) return;
  if (_blendDuration > 0) _blendElapsed += gameSeconds;
  Apply();
}

Animator::Flow Animator::Advance(double seconds) {
  // Returns before _fresh is cleared, so a state entered while time stands still keeps its entry
  // events due until time moves.
  if (!(seconds > 0)) return Flow::Continue;
  const AnimationClip& clip = Current()->clip;
  const double length = clip.length;
  const double from = _time;
  // Events fire when their (slackened) time lies in (after, upTo]. Just entered, the start point
  // itself is still due.
  const double after = _fresh ? from - 2 * AnimationTimeSlack : from;
  _fresh = false;
  _elapsed += seconds / length;
  const double to = from + seconds;
  // Lies below every effective event time, which is never under 0, so an event at 0 fires on each
  // wrap. Starting from 0 would skip it.
  constexpr double FromTheStart = -1;

  if (!clip.loop) {
    // Snaps to the exact end. Later steps then search from length to length, an empty range, so
    // events at the end do not repeat.
    _time = to >= length - AnimationTimeSlack ? length : to;
    return FireEvents(after, _time);
  }
  if (to < length - AnimationTimeSlack) {
    // _time is written before events fire. A handler may call Play, which sets its own _time, and
    // a write afterwards would overwrite it.
    _time = to;
    return FireEvents(after, to);
  }
  Flow flow = Flow::Continue;
  // With length 1, from 0.25 and a step of 1.5, this fires (0.25, 1] and then up to 0.25, and
  // _time ends at 0.75. The margin of two slacks matches the one a fresh entry adds to `after`:
  // without it, the two ranges of the ordinary wrap below could overlap and fire an event twice.
  if (seconds >= length - 2 * AnimationTimeSlack) {
    // A whole pass or more in one step: every event once, in the order the clip meets them.
    _time = std::fmod(to, length);
    flow = FireEvents(after, length);
    return flow == Flow::Continue ? FireEvents(FromTheStart, after) : flow;
  }
  // The end of this pass, then the start of the next.
  _time = std::max(0.0, to - length);
  // With length 1, from 0.9 and a step of 0.3, this covers (0.9, 1] and then the start up to 0.2.
  // If a handler changed the state, the second half is dropped, as it would fire the new state's
  // events.
  flow = FireEvents(after, length);
  return flow == Flow::Continue ? FireEvents(FromTheStart, _time) : flow;
}

Animator::Flow Animator::FireEvents(double after, double upTo) {
  const std::uint64_t entry = _entries;
  const std::vector<AnimationEvent>& events = Current()->clip.events;
  Entity& entity = *GetEntity();
  for (const AnimationEvent& event : events) {
    // An event at 0.5 s fires even if rounding ends the step a hair short of 0.5. The next step
    // starts from that point, already past the effective time, so it does not fire again.
    const double at = EffectiveTime(event.time);
    if (at <= after) continue;
    // Stopping here relies on the events being in time order.
    if (at > upTo) break;
    if (entity.SendMessage(event.operation, event.argument) == 0) {
      ComplainOnce("event '" + event.operation + "' of state '" + Current()->name + "' in animation set '" + _set->id +
                   "': no behaviour on this entity has that operation");
    }
    // The handler may have ended the entity, switched this animator off or changed its state.
    if (entity.IsDestroyed() || !IsActiveAndEnabled()) return Flow::Stop;
    // Compares the entry count rather than the state index, because Play may re-enter the same
    // state, which also restarts the clip.
    if (_entries != entry) return Flow::StateChanged;
  }
  return Flow::Continue;
}

// --- Poses ---------------------------------------------------------------------------------------

void Animator::ResolveTargets() {
  if (_targetsResolved) return;
  _targetsResolved = true;
  const AnimationState& state = *Current();
  // Gives each track an empty slot first. A track whose child or renderer is not found keeps it
  // empty and Apply passes over it, while the others still play. The search is not repeated until
  // the next state entry, so a child added later is picked up then.
  _targets.assign(state.clip.tracks.size(), {});
  Entity& self = *GetEntity();
  for (std::size_t k = 0; k < state.clip.tracks.size(); ++k) {
    const AnimationTrack& track = state.clip.tracks[k];
    const std::string what = std::string("the ") + AnimatedPropertyName(track.property) + " track of state '" + state.name +
                             "' in animation set '" + _set->id + "'";
    Entity* target = &self;
    if (!track.path.empty()) {
      target = self.FindChild(track.path);
      if (!target) {
        ComplainOnce(what + " animates child '" + track.path + "', but this entity has no such child");
        continue;
      }
    }
    // Kept as a handle because the child may be destroyed while the state plays; Apply looks it up
    // again each step.
    _targets[k].entity = target->Handle();
    if (track.property == AnimatedProperty::Sprite || track.property == AnimatedProperty::Color) {
      SpriteRenderer* renderer = target->GetBehaviour<SpriteRenderer>();
      if (!renderer) {
        ComplainOnce(what + " needs a SpriteRenderer on '" + target->Path() + "', which has none");
        continue;
      }
      _targets[k].renderer = Ref<SpriteRenderer>(renderer);
    }
  }
}

// Packs values in the same component order that Apply unpacks, so the two switches must change
// together. Sprite tracks give zeros, which are not used, since Apply sets sprites before any
// blending.
std::array<float, 4> Animator::CurrentValue(const AnimationTrack& track, const Target& target) const {
  const Entity* entity = target.entity.Get();
  if (!entity) return {};
  switch (track.property) {
    case AnimatedProperty::Position: {
      const Vec3 p = entity->LocalPosition();
      return {p.x, p.y, p.z, 0};
    }
    case AnimatedProperty::Scale: {
      const Vec3 s = entity->LocalScale();
      return {s.x, s.y, s.z, 0};
    }
    case AnimatedProperty::Rotation: return {entity->LocalRotation(), 0, 0, 0};
    case AnimatedProperty::Color: {
      const SpriteRenderer* renderer = target.renderer.Get();
      const Color c = renderer ? renderer->GetColor() : Color::White();
      return {c.r, c.g, c.b, c.a};
    }
    case AnimatedProperty::Sprite: break;
  }
  return {};
}

void Animator::Apply() {
  const AnimationState& state = *Current();
  ResolveTargets();
  // Once the blend time is used up the clip's values are written as they are, so the pose lands on
  // them exactly.
  const bool blending = _blendDuration > 0 && _blendElapsed < _blendDuration;
  const float weight = blending ? static_cast<float>(_blendElapsed / _blendDuration) : 1.0f;
  for (std::size_t k = 0; k < state.clip.tracks.size(); ++k) {
    const AnimationTrack& track = state.clip.tracks[k];
    Entity* entity = _targets[k].entity.Get();
    if (!entity) continue;
    if (track.property == AnimatedProperty::Sprite) {
      if (SpriteRenderer* renderer = _targets[k].renderer.Get()) renderer->SetSprite(track.SpriteAt(_time));
      continue;
    }
    std::array<float, 4> v = track.ValueAt(_time);
    if (blending) {
      // Eases from the fixed starting pose towards the clip's moving value. At 0.1 s of a 0.4 s
      // blend the weight is 0.25, so a start of 0 and a clip value of 8 give 2.
      for (std::size_t c = 0; c < v.size(); ++c) v[c] = _blendFrom[k][c] + (v[c] - _blendFrom[k][c]) * weight;
    }
    switch (track.property) {
      case AnimatedProperty::Position: {
        // Two components leave z alone: the game may keep its draw depth there.
        Vec3 p = entity->LocalPosition();
        p = {v[0], v[1], track.components == 3 ? v[2] : p.z};
        entity->SetLocalPosition(p);
        break;
      }
      case AnimatedProperty::Scale: {
        Vec3 s = entity->LocalScale();
        s = {v[0], v[1], track.components == 3 ? v[2] : s.z};
        entity->SetLocalScale(s);
        break;
      }
      case AnimatedProperty::Rotation: entity->SetLocalRotation(v[0]); break;
      case AnimatedProperty::Color:
        if (SpriteRenderer* renderer = _targets[k].renderer.Get()) renderer->SetColor({v[0], v[1], v[2], v[3]});
        break;
      case AnimatedProperty::Sprite: break;
    }
  }
}

}  // namespace tw
