#pragma once

#include <string_view>

#include "engine/core/entity_handle.h"
#include "engine/ui/ui_image.h"

namespace tw::game {

// The menus' pictures are shared by every kind and price; a label laid over one (a child with a
// UILabel) says the amount or the name. Puts the text on every such label, and shows or hides them.
void ShowLabelsOver(const Ref<UIImage>& picture, std::string_view text, bool shown = true);

}  // namespace tw::game
