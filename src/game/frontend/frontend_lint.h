#pragma once

#include <string>

#include "engine/data/data_error.h"

namespace tw {
class Behaviour;
class LintContext;
class Template;
}  // namespace tw

namespace tw::game {

// What the front end's behaviours assume of the level data, as rules for LintRules.

// A LevelManager has a picture of each kind for every level it lists; a LevelBanner in a scene has a picture for every level
// of the scene's LevelManager.
void LintLevelPictures(const Template& prototype, bool isScene, DataErrors& errors);

// A Transition's parts are set; a scene with a Transition, which can be dismissed, also has a
// HelpBanners to raise the build banner.
void LintTransitions(const Template& prototype, bool isScene, DataErrors& errors);

// Every scene the front end loads by name is in the build order: "LevelSelect" and "Options" (the
// main menu), "Menu" (the options screen and the level select), the level manager's scene names
// and the level select's entries; and a scene with a LevelManager is one of that manager's scenes.
void LintSceneNames(const Template& prototype, bool isScene, DataErrors& errors);

// A scene that `behaviour` loads by name (`how`: what loads it) is in build.json's build order, for
// the rules of this folder and of the level above it. Nothing is said without a build order.
void RequireScene(const LintContext& lint, const Behaviour& behaviour, const char* field, const std::string& scene,
                  const std::string& how);

// The level select's strip has three images for each level button, the third on the button, and
// its bounds are the right way round.
void LintLevelSelect(const Template& prototype, bool isScene, DataErrors& errors);

// The main menu's button group does not hold the menu itself; the encyclopedia has at least one
// tab and its four arrays have an entry for every tab, each set, each icon with a UIImage; a
// TowerFacts names a tower kind; a StoryBook has panels, each set, and a dot for each if any.
void LintMenus(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
