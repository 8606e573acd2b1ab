#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace tw {

// How a glyph atlas lays its glyphs on its page, the same for every render device: left to right
// on shelves, a new shelf below when a row is full, a pixel between glyphs so no edge picks up its
// neighbour's.
class GlyphShelves {
 public:
  // Where a `width` x `height` glyph goes after those placed so far on a page of the given size;
  // nothing (and nothing changed) when it does not fit.
  std::optional<std::pair<int, int>> Place(int width, int height, int pageWidth, int pageHeight);
  void Clear() { *this = GlyphShelves(); }

 private:
  int _x = 0, _y = 0, _shelfHeight = 0;
};

// The page size to grow to from `width` x `height` (wider first, then taller, keeping it near
// square) at which every glyph of `sizes` (width, height) fits; nothing past `largest` on a side.
std::optional<std::pair<int, int>> GrownGlyphPage(int width, int height, int largest,
                                                  const std::vector<std::pair<int, int>>& sizes);

}  // namespace tw
