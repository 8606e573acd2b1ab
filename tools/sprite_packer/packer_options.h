#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tw::packer {

struct PackerOptions {
  std::string sheet;                        // "ui": names the outputs and prefixes the sprite ids
  std::filesystem::path config;             // sheet.json
  std::filesystem::path outDir;             // gets <sheet>.png and <sheet>.json
  int padding = 2;                          // pixels of extruded edge around each sprite
  int maxSide = 2048;                       // a page's largest side: what every phone GPU takes as one texture
  std::vector<std::filesystem::path> pngs;  // one sprite each, named after the file
};

std::string PackerUsage();

// nullopt with `error` saying what was expected when the command line is wrong.
std::optional<PackerOptions> ParsePackerOptions(int argc, char** argv, std::string& error);

// Sheet and sprite names: lower-case letters, digits, '_' and '-', as ids in the level data.
bool IsAssetName(const std::string& name);

}  // namespace tw::packer
