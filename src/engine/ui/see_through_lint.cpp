/*
 * Finds images that let presses through to a button they cover. The entity tree is first flattened
 * into rectangles in draw order, then each such image is compared with the elements before it in
 * that list. Coordinates are reference pixels throughout.
 */
#include "engine/ui/see_through_lint.h"

#include <vector>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace tw {

namespace {
struct PlacedElement {
  const Entity* entity;
  ScreenRect rect;
};

// The file's elements laid out from the canvas, in the order they are drawn (hierarchy order).
void Place(const Entity& entity, const UIFrame& parent, std::vector<PlacedElement>& placed) {
  // An entity without a UIRect hands its parent's frame on unchanged, so its children are still
  // placed.
  UIFrame frame = parent;
  if (const UIRect* rect = entity.GetBehaviour<UIRect>()) {
    frame = rect->Place(parent);
    placed.push_back({&entity, frame.rect});
  }
  for (const Entity* child : entity.Children()) Place(*child, frame, placed);
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x 100 and one starting there pass.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// An entity counts as within itself, which also covers an image on the button's own entity.
bool IsWithin(const Entity& entity, const Entity& ancestor) {
  for (const Entity* at = &entity; at; at = at->Parent()) {
    if (at == &ancestor) return true;
  }
  return false;
}
}  // namespace

void LintSeeThroughOverlays(const Template& prototype, bool isScene, DataErrors& errors) {
  const Entity* root = prototype.Root();
  if (!root) return;
  std::vector<PlacedElement> placed;
  Place(*root, UIFrame::Root(), placed);

  const LintContext lint(prototype, isScene, errors);
  for (std::size_t above = 0; above < placed.size(); ++above) {
    const UIImage* image = placed[above].entity->GetBehaviour<UIImage>();
    if (!image || image->BlocksPresses()) continue;
    for (std::size_t below = 0; below < above; ++below) {
      const Entity& button = *placed[below].entity;
      if (!button.GetBehaviour<UIButton>() || IsWithin(*placed[above].entity, button)) continue;
      if (!Overlap(placed[above].rect, placed[below].rect)) continue;
      lint.Error(*image, "_blocksPresses",
                 "lets presses through to the button '" + lint.PathOf(button) +
                     "' drawn beneath it, which the player cannot see there; expected true, or the image moved off the "
                     "button");
      // One error per image is enough, even when it covers several buttons.
      break;
    }
  }
}

}  // namespace tw
