#pragma once

#include "engine/data/data_error.h"

namespace tw {
class DataCatalog;
}

namespace tw::game {

// Every level drawn as a map (DATA/maps/NAME.tmj) still matches its scene (DATA/scenes/NAME.json
// in the same data folder): the scene the map and its description make now is the scene there,
// tile for tile, flag for flag, waypoint for waypoint. A difference names the scene's file, the
// entity and the field, and the map. A scene replaced by a later data folder is that folder's own
// and is not held to the map.
void LintLevelMaps(const DataCatalog& catalog, DataErrors& errors);

}  // namespace tw::game
