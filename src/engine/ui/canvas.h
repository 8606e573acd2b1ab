#pragma once

#include "engine/core/vec.h"
#include "engine/render/draw_list.h"

namespace tw {

// The interface's reference pixels (y down): a 1920 x 1080 box, as large as fits and centred on
// the window, in the same place as the world camera's 16:9 safe box, so the interface and the
// world line up. A window of another shape shows more on its long side: the canvas reaches the
// window's real edges (reference x below 0 or past 1920 on a long phone, y past 1080 on a 4:3
// tablet), and elements anchored to an edge stand at the window's edge.
class Canvas {
 public:
  static constexpr float Width = 1920;
  static constexpr float Height = 1080;

  // The 16:9 box every screen shape shows whole, in reference pixels.
  static ScreenRect SafeRect() { return {0, 0, Width, Height}; }
  // The whole window in reference pixels: the frame of every root rectangle.
  static ScreenRect Rect();
  // Window pixels per reference pixel at the current window size.
  static float Scale();
  // The window pixel of the safe box's top-left corner.
  static Vec2 Origin();

  static ScreenRect ToWindow(const ScreenRect& reference);
  static Vec2 ToWindow(Vec2 reference);
  static Vec2 ToReference(Vec2 window);
};

}  // namespace tw
