#pragma once

#include "engine/data/data_error.h"

namespace tw {
class Template;
}

namespace tw::game {

// What the level-play behaviours assume of the level data, as rules for LintRules.

// A GridUI has starting money for every level of the scene's LevelManager (at least one entry
// without one), its menu panels carry their menus, and in a scene the "Menu" and "LevelSelect"
// scenes its buttons load are in the build order.
void LintLevelControllers(const Template& prototype, bool isScene, DataErrors& errors);

// A Base's entity carries a trigger area, through which the fish find it, and an Animator, which
// shows its state.
void LintBases(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
