#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/data/data_error.h"

namespace tw::game {

// A level as its designer draws it: a Tiled map (maps/NAME.tmj, Tiled's JSON map format) and the
// level description beside it (maps/NAME.level.json), which together make scenes/NAME.json. The
// map gives the ground and water pictures, the channel, the buildable tiles (with their road
// flags and laser partners worked out from the channel), the routes, the start marker and the
// base; the description gives every other root of the scene, in order, with a placeholder
// {"map": "LAYER or OBJECT"} where each of the map's roots goes. docs/levels.md has the rules.
struct LevelMapOutput {
  std::optional<nlohmann::ordered_json> scene;  // set when there were no errors
  DataErrors errors;
};

// The description of a map: NAME.tmj -> NAME.level.json beside it.
std::filesystem::path LevelDescriptionOf(const std::filesystem::path& mapFile);

// Reads the map, its tilesets and its description and makes the scene. Every problem is an error
// naming the file, the layer or object and what was expected; any error yields no scene.
LevelMapOutput BuildSceneFromMap(const std::filesystem::path& mapFile);

// The scene as the tool writes it: one entity a line, the children of a root beneath it.
std::string FormatScene(const nlohmann::ordered_json& scene);

}  // namespace tw::game
