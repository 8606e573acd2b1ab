#pragma once

#include "engine/data/data_error.h"

namespace tw {
class Template;
}

namespace tw::game {

// What the front end's behaviours assume of the level data, as rules for LintRules.

// A LevelManager has a picture of each kind for every level it lists and its three panel images
// set; a LevelBanner in a scene has a picture for every level of the scene's LevelManager.
void LintLevelPictures(const Template& prototype, bool isScene, DataErrors& errors);

// A Transition's parts are set; a scene with a Transition, which can be dismissed, also has a
// HelpBanners to raise the build banner, and a HelpBanners has both banners set.
void LintTransitions(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
