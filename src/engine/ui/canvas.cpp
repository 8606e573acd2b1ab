/*
 * Maps between window pixels and reference pixels from the current screen size, computed anew on
 * each call, so a resize needs no notification. Scale and origin define the mapping; the remaining
 * conversions build on them.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/render/screen.h"

namespace tw {

// The smaller ratio keeps the whole box visible: a 2400 x 1080 window gives min(1.25, 1) = 1, with
// origin (240, 0) and Rect() from x -240, 2400 wide.
float Canvas::Scale() {
  return std::min(static_cast<float>(Screen::Width()) / Width, static_cast<float>(Screen::Height()) / Height);
}

Vec2 Canvas::Origin() {
  const float scale = Scale();
  return {(static_cast<float>(Screen::Width()) - Width * scale) / 2,
          (static_cast<float>(Screen::Height()) - Height * scale) / 2};
}

ScreenRect Canvas::Rect() {
  const Vec2 topLeft = ToReference({0, 0});
  const Vec2 bottomRight = ToReference({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
  return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

ScreenRect Canvas::ToWindow(const ScreenRect& reference) {
  const float scale = Scale();
  const Vec2 origin = Origin();
  return {origin.x + reference.x * scale, origin.y + reference.y * scale, reference.width * scale, reference.height * scale};
}

Vec2 Canvas::ToWindow(Vec2 reference) { return Origin() + reference * Scale(); }

Vec2 Canvas::ToReference(Vec2 window) {
  const Vec2 fromOrigin = window - Origin();
  return fromOrigin * (1 / Scale());
}

}  // namespace tw
