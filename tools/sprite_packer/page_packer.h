#pragma once

#include <string>
#include <vector>

namespace tw::packer {

struct PackItem {
  std::string name;
  int width = 0;  // including the padding around the sprite
  int height = 0;
  int page = 0;      // filled by PackPages: which page of the sheet
  int x = 0, y = 0;  // and the top-left corner on it
};

struct PageSize {
  int width = 0;
  int height = 0;
};

struct PackResult {
  std::vector<PageSize> pages;
};

// Skyline packing, tallest first (ties by width, then name, so the same inputs always give the
// same sheet): each sprite goes on the first page with room for it, at the lowest place there,
// leftmost among equals. Pages are at most maxSide x maxSide, as many as the sheet needs; they are
// laid out a power of two wide (enough for the widest sprite, about square) and then cut to what
// their sprites cover. Fails only for a sprite larger than a page.
bool PackPages(std::vector<PackItem>& items, int maxSide, PackResult& result, std::string& error);

}  // namespace tw::packer
