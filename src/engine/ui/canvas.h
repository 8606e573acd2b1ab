#pragma once

#include "engine/core/vec.h"
#include "engine/render/draw_list.h"

namespace tw {

// The 1920 x 1080 reference canvas the interface is laid out on (y down from its top-left corner).
// It fills the same letterboxed 16:9 view the world camera shows, so the interface and the world
// line up and a window of another shape gets the same bars.
class Canvas {
 public:
  static constexpr float Width = 1920;
  static constexpr float Height = 1080;

  // The whole canvas in reference pixels.
  static ScreenRect Rect() { return {0, 0, Width, Height}; }
  // Window pixels per reference pixel at the current window size.
  static float Scale();
  // The window pixel of the canvas's top-left corner (the width of the bars).
  static Vec2 Origin();

  static ScreenRect ToWindow(const ScreenRect& reference);
  static Vec2 ToWindow(Vec2 reference);
  static Vec2 ToReference(Vec2 window);
};

}  // namespace tw
