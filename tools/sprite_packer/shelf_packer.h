#pragma once

#include <string>
#include <vector>

namespace tw::packer {

struct PackItem {
  std::string name;
  int width = 0;   // including the padding around the sprite
  int height = 0;
  int x = 0, y = 0;  // filled by PackShelves: top-left corner in the sheet
};

struct PackResult {
  int width = 0;
  int height = 0;
};

// Shelf packing: tallest first (ties by name, so the same inputs always give the same sheet),
// left to right in rows. The sheet is a power of two wide, enough for the widest item and about
// square; its height is what the rows need. Fails when the sheet would pass maxSide.
bool PackShelves(std::vector<PackItem>& items, int maxSide, PackResult& result, std::string& error);

}  // namespace tw::packer
