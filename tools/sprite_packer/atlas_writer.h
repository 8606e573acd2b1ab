#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "page_packer.h"
#include "sheet_config.h"
#include "sprite_image.h"

namespace tw::packer {

struct PlacedSprite {
  std::string name;
  SpriteImage image;
  int page = 0;
  int x = 0, y = 0;  // top-left corner of the sprite itself (inside its padding) on its page
};

struct AtlasPlan {
  std::string sheet;
  std::vector<PageSize> pages;
  int padding = 0;
  SheetConfig config;
  std::vector<PlacedSprite> sprites;
};

// Writes <outDir>/<sheet>.json and a PNG a page: <sheet>.png, then <sheet>.1.png, <sheet>.2.png ...
// (a sheet's name has no '.', so a page never takes another sheet's file). Each file is written beside its place and then
// renamed over it, so a failed run never leaves half a sheet for the game to load.
bool WriteAtlas(const AtlasPlan& plan, const std::filesystem::path& outDir, std::string& error);

}  // namespace tw::packer
