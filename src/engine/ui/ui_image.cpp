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
}

ScreenRect UIImage::DrawnRect(const ScreenRect& rect, const Sprite* sprite) const {
  if (!_preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0) return rect;
  const float fit = std::min(rect.width / static_cast<float>(sprite->width), rect.height / static_cast<float>(sprite->height));
  const float width = static_cast<float>(sprite->width) * fit;
  const float height = static_cast<float>(sprite->height) * fit;
  return {rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height};
}

void UIImage::OnStart() { UIRect::Require(*this); }

}  // namespace tw
