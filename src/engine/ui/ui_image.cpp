/*
 * Declares the image's level-data fields and works out its turn and the rectangle its picture
 * fills; it draws nothing itself.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/ui/ui_rect.h"

namespace tw {

void UIImage::Describe(TypeBuilder<UIImage>& type) {
  type.Field("_sprite", &UIImage::_sprite);
  type.Field("_color", &UIImage::_color);
  type.Field("_preserveAspect", &UIImage::_preserveAspect);
  type.Field("_blocksPresses", &UIImage::_blocksPresses);
  type.Field("_quarterTurns", &UIImage::_quarterTurns, Within{0, 3, "quarter turns clockwise"});
  type.Field("_flipX", &UIImage::_flipX);
}

// SetQuarterTurns() takes any int, and % keeps the sign in C++, hence the second step: -1 gives 3,
// 5 gives 1.
int UIImage::QuarterTurns() const { return ((_quarterTurns % 4) + 4) % 4; }

ScreenRect UIImage::DrawnRect(const ScreenRect& rect, const Sprite* sprite) const {
  // The size tests also keep the divisions below from dividing by zero.
  if (!_preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0) return rect;
  // Turned a quarter, the picture stands on its side: its width is the height it fills.
  const bool onItsSide = QuarterTurns() % 2 == 1;
  const float spriteWidth = static_cast<float>(onItsSide ? sprite->height : sprite->width);
  const float spriteHeight = static_cast<float>(onItsSide ? sprite->width : sprite->height);
  // A 50 x 100 sprite turned once counts as 100 x 50; in a 300 x 100 rectangle fit is min(3, 2) =
  // 2, so it is drawn 200 x 100, 50 in from the left.
  const float fit = std::min(rect.width / spriteWidth, rect.height / spriteHeight);
  const float width = spriteWidth * fit;
  const float height = spriteHeight * fit;
  return {rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height};
}

void UIImage::OnStart() { UIRect::Require(*this); }

}  // namespace tw
