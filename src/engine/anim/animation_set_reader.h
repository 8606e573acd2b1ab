#pragma once

#include <memory>
#include <string>

#include "engine/anim/animation_set.h"
#include "engine/data/data_error.h"
#include "engine/data/json_file.h"

namespace tw {

// Reads an animation set from its JSON file. Every problem found is appended, each saying where
// in the file it is (line and column, and as a path: "state 'Swim': clip: length: expected ...");
// the result is null if there is any. Sprites must already be known to AssetLibrary<Sprite>.
// Event operations are not looked up here: --lint checks them against the behaviour types.
std::unique_ptr<AnimationSet> ReadAnimationSet(std::string id, const JsonFile& file, DataErrors& problems);

}  // namespace tw
