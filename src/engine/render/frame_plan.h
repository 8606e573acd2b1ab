#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/sprite_placement.h"

namespace tw {

struct Sprite;

// How a frame is drawn, worked out once for every render device: where each sprite lands, which
// items are left out because opaque art drawn later hides every pixel they would touch, which are
// drawn without blending (opaque art, upright, untinted in opacity), and whether the screen needs
// clearing at all (not when opaque art covers every pixel). A software GL driver spends most of a
// frame filling pixels, so each pixel drawn about once is most of its cost.
//
// It also counts the area drawn: every quad's area clipped to the screen, the clear as one whole
// screen, in screen-sized passes.
class FramePlan {
 public:
  enum class Draw : std::uint8_t { Skip, Blended, Opaque };
  struct Item {
    Draw draw = Draw::Skip;
    SpritePlacement place;  // sprites and plain rectangles; text is placed by its device
    // A translucent plain rectangle on whole pixels that opaque art drawn later partly hides is
    // drawn as these pieces of it instead (Pieces()), which leave the hidden pixels out; none: whole.
    std::uint32_t firstPiece = 0, pieces = 0;
  };

  // Plans `frame` for a screen of width x height pixels and counts the sprites' area; text is
  // counted by the device as it lays out glyphs (Count). `drawable`, when given, says whether the
  // device can draw an opaque sprite's page (one that failed to load draws as nothing, so it
  // hides nothing).
  void Plan(const DrawList& frame, int width, int height, const std::function<bool(const Sprite&)>& drawable = {});
  const std::vector<Item>& Items() const { return _items; }
  // The pieces of `item` (upright, on whole pixels, covering what the rectangle covered less the
  // hidden pixels, each pixel once).
  const SpritePlacement* Pieces(const Item& item) const { return _pieces.data() + item.firstPiece; }
  bool ClearNeeded() const { return _clear; }

  // Adds a quad drawn outside the plan (a glyph) to the area drawn.
  void Count(const SpritePlacement& place) { _pixelsDrawn += AreaOnScreen(place, _width, _height); }
  // The area drawn so far this frame over the screen's area.
  double ScreensDrawn() const;

  // The area of `place` (turned as it says) inside a width x height screen, in pixels.
  static double AreaOnScreen(const SpritePlacement& place, int width, int height);

 private:
  // One bit a pixel: set where opaque art drawn later than the item being planned writes it.
  class Cover {
   public:
    void Reset(int width, int height);
    // Pixels [x0, x1) x [y0, y1), clipped to the screen.
    void Mark(int x0, int y0, int x1, int y1);
    bool Covers(int x0, int y0, int x1, int y1) const;
    // The pixels of row y in [x0, x1) not covered, as spans [from, to), appended to `spans`.
    void Uncovered(int y, int x0, int x1, std::vector<std::pair<int, int>>& spans) const;

   private:
    int _width = 0, _height = 0, _words = 0;
    std::vector<std::uint64_t> _bits;
  };

  // Splits the plain rectangle of pixels [x0, x1) x [y0, y1) around the covered pixels.
  void Split(Item& item, int x0, int y0, int x1, int y1);

  std::vector<Item> _items;
  std::vector<SpritePlacement> _pieces;
  std::vector<std::pair<int, int>> _spans, _openSpans;
  std::vector<int> _openTops;
  Cover _cover;
  bool _clear = true;
  int _width = 0, _height = 0;
  double _pixelsDrawn = 0;
};

}  // namespace tw
