#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace tw {

enum class ParameterKind { Bool, Int };

struct AnimationParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Bool;
  int defaultValue = 0;  // bools as 0 or 1
};

struct AnimationState {
  std::string name;
  AnimationClip clip;
  float speed = 1;
};

enum class ConditionOp { True, False, Equals, NotEquals, Greater, Less };

struct AnimationCondition {
  int parameter = 0;  // index into the set's parameters
  ConditionOp op = ConditionOp::True;
  int value = 0;

  bool Holds(int parameterValue) const;
};

struct AnimationTransition {
  static constexpr int AnyState = -1;
  int from = AnyState;  // state index, or AnyState
  int to = 0;
  std::vector<AnimationCondition> conditions;  // all must hold
  // Normalised time since the state was entered (1 = the end of its first pass, 2 = of the second)
  // that must have passed before the transition may fire.
  std::optional<float> exitTime;
  float duration = 0;  // seconds over which numeric properties ease from the old pose
};

// A sprite animation controller read from data/animations/<id>.json: parameters, states with
// their clips, and the transitions between them.
class AnimationSet {
 public:
  static constexpr std::string_view AssetKind = "animation set";

  std::string id;
  std::vector<AnimationParameter> parameters;
  std::vector<AnimationState> states;
  std::vector<AnimationTransition> transitions;  // "any" ones first, then the rest, each in file order
  int defaultState = 0;

  const std::string& Id() const { return id; }
  // -1 when there is none of that name.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
};

}  // namespace tw
