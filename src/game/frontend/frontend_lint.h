#pragma once

#include "engine/data/data_error.h"

namespace tw {
class Template;
}

namespace tw::game {

// What the front end's behaviours assume of the level data, as rules for LintRules.

// A LevelManager has a picture of each kind for every level it lists; a LevelBanner in a scene has a picture for every level of the scene's LevelManager.
void LintLevelPictures(const Template& prototype, bool isScene, DataErrors& errors);

// A Transition's parts are set; a scene with a Transition, which can be dismissed, also has a
// HelpBanners to raise the build banner.
void LintTransitions(const Template& prototype, bool isScene, DataErrors& errors);

// Every scene the game loads by name is in the build order: "Menu" and "LevelSelect" (the level
// controller), "LevelSelect" and "Options" (the main menu), "Menu" (the options screen and the
// level select), the level manager's scene names and the level select's entries; and a scene
// with a LevelManager is one of that manager's scenes.
void LintSceneNames(const Template& prototype, bool isScene, DataErrors& errors);

// The level select's strip has three images for each level button, the third on the button, and
// its bounds are the right way round.
void LintLevelSelect(const Template& prototype, bool isScene, DataErrors& errors);

// The main menu's button group does not hold the menu itself; the encyclopedia has at least one
// tab and its four arrays have an entry for every tab, each set, each icon with a UIImage; a
// TowerFacts names a tower kind.
void LintMenus(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
