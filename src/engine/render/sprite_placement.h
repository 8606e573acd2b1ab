#pragma once

#include <optional>

#include "engine/core/vec.h"
#include "engine/render/draw_list.h"

namespace tw {

// Where a picture lands in window pixels (y down), worked out once for every render device so
// that the window and the browser place each sprite and line of text on the same pixels: the
// target rectangle, mirrored within itself, then turned clockwise by `degrees` about `pivot`
// (measured from the target's top-left corner).
struct SpritePlacement {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 pivot;
  float degrees = 0;
  bool flipX = false;
  bool flipY = false;
};

// A world sprite's place in a screen of the given size; nothing when it has no sprite, no size or
// no opacity, or lies off the screen whichever way it is turned (a wave may hold thousands).
std::optional<SpritePlacement> PlaceWorldSprite(const DrawItem& item, const DrawList& frame, int screenWidth,
                                                int screenHeight);

// An interface picture's place: its rectangle, or when it is turned, the picture turned about the
// rectangle's centre so that it covers the rectangle (standing on its side at a quarter turn);
// mirrored when the item's x scale is negative.
SpritePlacement PlaceScreenSprite(const DrawItem& item);

// The top-left corner of a line of text `lineWidth` x `lineHeight` pixels in the item's
// rectangle: aligned across as the item says, centred up and down, on whole pixels (text drawn
// between them comes out blurred).
Vec2 PlaceTextLine(const DrawItem& item, int lineWidth, int lineHeight);

}  // namespace tw
