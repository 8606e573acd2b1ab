#include "engine/ui/ui_label.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/ui_enums.h"
#include "engine/ui/ui_rect.h"

namespace tw {

void UILabel::Describe(TypeBuilder<UILabel>& type) {
  type.Field("_text", &UILabel::_text);
  type.Field("_font", &UILabel::_font);
  // A glyph atlas is made for each size: beyond the canvas's height no text fits, and the atlas
  // of such a size would be huge.
  type.Field("_fontSize", &UILabel::_fontSize, Within{1, 1080, "a size in reference pixels"});
  type.Field("_color", &UILabel::_color);
  type.Field("_align", &UILabel::_align);
}

void UILabel::OnStart() {
  UIRect::Require(*this);
  // Drawing text needs a font; say so once rather than leave an empty space on screen.
  if (!_font) Log::Error(GetEntity()->Path() + ": UILabel has no _font (a font id such as \"sans\"); its text is not shown");
}

}  // namespace tw
