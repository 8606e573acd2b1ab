#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_set.h"

namespace tw {

// Reads an animation set from its JSON document. Every problem found is appended, each saying
// where in the file it is and what was expected ("state 'Swim': clip: length: expected ...");
// the result is null if there is any. Sprites must already be known to AssetLibrary<Sprite>.
// Event operations are not looked up here: --lint checks them against the behaviour types.
std::unique_ptr<AnimationSet> ReadAnimationSet(std::string id, const nlohmann::json& document,
                                               std::vector<std::string>& problems);

}  // namespace tw
