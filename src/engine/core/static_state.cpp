/*
 * Keeps a list of reset functions and calls them in the order registered.
 */
#include "engine/core/static_state.h"

#include <vector>

namespace tw {

namespace {
// Built on first use, so registering works during static initialisation in whatever order the
// files run.
std::vector<StaticState::ResetFunction>& Resets() {
  static std::vector<StaticState::ResetFunction> resets;
  return resets;
}
}  // namespace

void StaticState::Register(ResetFunction reset) { Resets().push_back(reset); }

void StaticState::ResetAll() {
  for (ResetFunction reset : Resets()) reset();
}

}  // namespace tw
