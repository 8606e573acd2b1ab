#pragma once

#include "engine/data/data_error.h"

namespace tw {
class Template;
}

namespace tw::game {

// What the tiles and the two tile menus assume of the level data, as rules for LintRules.

// Every partner entity in a Grid's _pairedGrid is set and carries a Grid. In a scene, no tile stands on a route, and each
// side a tile flags as a road has a route crossing the square beside it.
void LintTiles(const Template& prototype, bool isScene, DataErrors& errors);

// The picture arrays of the build menu (four slots) and of the sell-and-upgrade menu (three
// price slots) have a set entry for every slot, and every tower template the build menu places
// carries the behaviour of its kind.
void LintTileMenus(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
