#pragma once

#include "engine/data/data_error.h"

namespace tw {
class Template;
}

namespace tw::game {

// What the player must see lies in the part of the level that every screen shape shows, the
// camera's 16:9 safe box: every tile whole, and every waypoint of every route but its spawn
// (fish swim in from off the screen) and its last (past the base).
void LintSafeArea(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
