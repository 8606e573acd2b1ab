#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sheet_config.h"
#include "sprite_image.h"

namespace tw::packer {

struct PlacedSprite {
  std::string name;
  SpriteImage image;
  int x = 0, y = 0;  // top-left corner of the sprite itself (inside its padding) in the sheet
};

struct AtlasPlan {
  std::string sheet;
  int width = 0, height = 0;
  int padding = 0;
  SheetConfig config;
  std::vector<PlacedSprite> sprites;
};

// Writes <outDir>/<sheet>.png and <sheet>.json. Each file is written beside its place and then
// renamed over it, so a failed run never leaves half a sheet for the game to load.
bool WriteAtlas(const AtlasPlan& plan, const std::filesystem::path& outDir, std::string& error);

}  // namespace tw::packer
