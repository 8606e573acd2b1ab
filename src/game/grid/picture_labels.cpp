/*
 * Sets text and visibility together on the labels directly under a picture; deeper descendants are
 * not searched.
 */
#include "game/grid/picture_labels.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/ui/ui_label.h"

namespace tw::game {

void ShowLabelsOver(const Ref<UIImage>& picture, std::string_view text, bool shown) {
  UIImage* image = picture.Get();
  if (!image) return;
  for (Entity* child : image->GetEntity()->Children()) {
    UILabel* label = child->GetBehaviour<UILabel>();
    if (!label) continue;
    child->SetActive(shown);
    // Hidden labels get the text too.
    label->SetText(std::string(text));
  }
}

}  // namespace tw::game
