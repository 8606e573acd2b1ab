/*
 * Packs glyph rectangles from a cursor kept between calls, and finds a larger page by replaying
 * every size through fresh shelves.
 */
#include "engine/render/glyph_shelves.h"

#include <algorithm>

namespace tw {

std::optional<std::pair<int, int>> GlyphShelves::Place(int width, int height, int pageWidth, int pageHeight) {
  int x = _x, y = _y, shelf = _shelfHeight;
  if (x + width > pageWidth) {
    y += shelf + 1;
    x = 0;
    shelf = 0;
  }
  // The cursor is written only after this check, so a glyph that does not fit leaves it as it was.
  if (width > pageWidth || y + height > pageHeight) return std::nullopt;
  _x = x + width + 1;
  _y = y;
  _shelfHeight = std::max(shelf, height);
  return std::pair{x, y};
}

std::optional<std::pair<int, int>> GrownGlyphPage(int width, int height, int largest,
                                                  const std::vector<std::pair<int, int>>& sizes) {
  // Each round grows before it tries: from 256 x 256 come 512 x 256, then 512 x 512.
  for (;;) {
    if (width <= height) {
      width *= 2;
    } else {
      height *= 2;
    }
    if (width > largest || height > largest) return std::nullopt;
    GlyphShelves trial;
    const bool fits = std::all_of(sizes.begin(), sizes.end(), [&](const std::pair<int, int>& size) {
      return size.first == 0 || trial.Place(size.first, size.second, width, height).has_value();
    });
    if (fits) return std::pair{width, height};
  }
}

}  // namespace tw
