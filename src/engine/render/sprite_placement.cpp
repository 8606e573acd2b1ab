#include "engine/render/sprite_placement.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"

namespace tw {

std::optional<SpritePlacement> PlaceWorldSprite(const DrawItem& item, const DrawList& frame, int screenWidth,
                                                int screenHeight) {
  if (!item.sprite || item.color.a <= 0 || item.scale.x == 0 || item.scale.y == 0) return std::nullopt;
  const Sprite& sprite = *item.sprite;
  const Vec2 at = Camera::WorldToScreen(item.position, frame.viewCentre, frame.viewHalfHeight);
  const Vec2 oneRight =
      Camera::WorldToScreen({item.position.x + 1, item.position.y}, frame.viewCentre, frame.viewHalfHeight);
  const float screenPerUnit = oneRight.x - at.x;
  const Vec2 size = sprite.WorldSize();
  const float width = size.x * std::fabs(item.scale.x) * screenPerUnit;
  const float height = size.y * std::fabs(item.scale.y) * screenPerUnit;

  const float reach = width + height;
  if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > static_cast<float>(screenWidth) ||
      at.y - reach > static_cast<float>(screenHeight)) {
    return std::nullopt;
  }

  SpritePlacement placement;
  placement.flipX = item.scale.x < 0;
  placement.flipY = item.scale.y < 0;
  // The pivot counts from the bottom; the screen from the top. A flip mirrors the picture about
  // the pivot, so the pivot moves to the other side of the rectangle.
  float pivotX = sprite.pivot.x;
  float pivotY = 1 - sprite.pivot.y;
  if (placement.flipX) pivotX = 1 - pivotX;
  if (placement.flipY) pivotY = 1 - pivotY;
  placement.x = at.x - pivotX * width;
  placement.y = at.y - pivotY * height;
  placement.width = width;
  placement.height = height;
  if (std::fmod(item.rotationDegrees, 360.0f) == 0) {
    // Snap both edges to whole pixels, so sprites laid edge to edge (tiles) meet without a seam
    // whatever the window's scale; rounding position and size apart leaves one-pixel gaps.
    const float left = std::round(placement.x);
    const float top = std::round(placement.y);
    placement.width = std::round(placement.x + placement.width) - left;
    placement.height = std::round(placement.y + placement.height) - top;
    placement.x = left;
    placement.y = top;
  }
  placement.pivot = {at.x - placement.x, at.y - placement.y};
  // World angles turn anticlockwise with y up; the screen's turn clockwise with y down.
  placement.degrees = -item.rotationDegrees;
  return placement;
}

SpritePlacement PlaceScreenSprite(const DrawItem& item) {
  SpritePlacement place;
  place.x = item.rect.x;
  place.y = item.rect.y;
  place.width = item.rect.width;
  place.height = item.rect.height;
  place.flipX = item.scale.x < 0;
  if (item.rotationDegrees != 0) {
    // The rect is what the turned picture covers: the picture itself stands on its side when the
    // turn is a quarter, and turns about the rect's centre.
    const bool onItsSide = std::fmod(std::fabs(item.rotationDegrees), 180.0f) == 90.0f;
    const float width = onItsSide ? item.rect.height : item.rect.width;
    const float height = onItsSide ? item.rect.width : item.rect.height;
    const Vec2 centre = item.rect.Centre();
    place.x = centre.x - width / 2;
    place.y = centre.y - height / 2;
    place.width = width;
    place.height = height;
    place.degrees = item.rotationDegrees;
    place.pivot = {width / 2, height / 2};
  }
  return place;
}

Vec2 PlaceTextLine(const DrawItem& item, int lineWidth, int lineHeight) {
  const ScreenRect& rect = item.rect;
  float x = rect.x + (rect.width - static_cast<float>(lineWidth)) / 2;
  if (item.align == TextAlign::Left) x = rect.x;
  if (item.align == TextAlign::Right) x = rect.x + rect.width - static_cast<float>(lineWidth);
  const float y = rect.y + (rect.height - static_cast<float>(lineHeight)) / 2;
  return {std::round(x), std::round(y)};
}

}  // namespace tw
