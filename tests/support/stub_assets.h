#pragma once

// Stand-ins for the assets the build makes, for tests that load data naming them: each is added
// to its library under its id, with only what the engine reads when nothing is drawn or played.

#include <string>
#include <vector>

#include "engine/anim/animation_set.h"

namespace tw::testing {

void AddSprite(const std::string& id, int width = 0, int height = 0);
void AddClip(const std::string& id, double seconds = 0.5);
void AddFont(const std::string& id);
// A set of one looping state with no tracks, so an animator on it idles.
void AddAnimationSet(const std::string& id, std::vector<AnimationParameter> parameters = {},
                     const std::string& stateName = "Idle");

}  // namespace tw::testing
