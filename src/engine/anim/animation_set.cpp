/*
 * Tests transition conditions, finds states and parameters by name with a linear search that
 * returns the first match, and defines a reset function that clears the library of loaded
 * animation sets.
 */
#include "engine/anim/animation_set.h"

#include "engine/core/asset_library.h"
#include "engine/core/static_state.h"

namespace tw {

bool AnimationCondition::Holds(int parameterValue) const {
  switch (op) {
    case ConditionOp::True: return parameterValue != 0;
    case ConditionOp::False: return parameterValue == 0;
    case ConditionOp::Equals: return parameterValue == value;
    case ConditionOp::NotEquals: return parameterValue != value;
    // The parameter is the left side and the comparison is strict: with a value of 3, Greater
    // holds for 4 but not for 3.
    case ConditionOp::Greater: return parameterValue > value;
    case ConditionOp::Less: return parameterValue < value;
  }
  return false;
}

int AnimationSet::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimationSet::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {
void ForgetAnimationSets() { AssetLibrary<AnimationSet>::Clear(); }
}  // namespace

TW_STATIC_RESET(ForgetAnimationSets)

}  // namespace tw
