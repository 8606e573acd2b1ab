#pragma once

#include "engine/data/data_error.h"

namespace tw {
class Template;
}

namespace tw::game {

// What the audio behaviours assume of the level data: a MusicController with every track, sound
// and effect the game plays (all set), two looping noise sources, and its sources inside the tree
// that survives scene loads with it; AudioControls with both images and all four pictures.
void LintAudio(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
