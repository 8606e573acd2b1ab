#pragma once

#include "engine/data/data_error.h"

namespace tw {
class Template;
}

namespace tw::game {

// What the fish and waves assume of the level data, as rules for LintRules.

// Every Route has two or more waypoints, all set, and no two consecutive ones at the same place;
// in a scene, each route passes through a Base's trigger area before its last waypoint, since a
// fish that leaves by the end is never counted as ended.
void LintRoutes(const Template& prototype, bool isScene, DataErrors& errors);

// Every Wave sends at least one enemy, and each entry is a template with an Enemy (tagged "Enemy", with a trigger area); in
// a scene, a scripted WaveCounter has Wave behaviours on its own entity, its _routes are route entities and every enemy of
// those waves has a _usesRoute that indexes those _routes; an endless WaveCounter has all five templates set, each an enemy
// whose _usesRoute indexes its _routes.
void LintWaves(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
