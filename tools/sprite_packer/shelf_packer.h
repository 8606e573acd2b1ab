#pragma once

#include <string>
#include <vector>

namespace tw::packer {

struct PackItem {
  std::string name;
  int width = 0;   // including the padding around the sprite
  int height = 0;
  int page = 0;      // filled by PackShelves: which page of the sheet
  int x = 0, y = 0;  // and the top-left corner on it
};

struct PageSize {
  int width = 0;
  int height = 0;
};

struct PackResult {
  std::vector<PageSize> pages;
};

// Shelf packing: tallest first (ties by name, so the same inputs always give the same sheet),
// left to right in rows, onto pages of at most maxSide x maxSide: a sheet too big for one texture
// goes on as many as it needs. A page is a power of two wide, enough for the widest item and about
// square; its height is what its rows need. Fails only for an item larger than a page.
bool PackShelves(std::vector<PackItem>& items, int maxSide, PackResult& result, std::string& error);

}  // namespace tw::packer
