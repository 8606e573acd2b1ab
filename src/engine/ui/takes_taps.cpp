/*
 * Tests each interactable button by asking the UI system which button it finds at that button's
 * click point, and stops at the first that finds itself.
 */
#include "engine/ui/takes_taps.h"

#include <optional>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_system.h"

namespace tw {

bool SomeButtonTakesTaps(Scene& scene) {
  const std::vector<UIButton*> buttons = scene.FindBehaviours<UIButton>();
  if (buttons.empty()) return false;
  UISystem& ui = scene.System<UISystem>();  // there already: the buttons' rectangles made it
  for (UIButton* button : buttons) {
    if (!button->Interactable()) continue;
    const std::optional<Vec2> at = UISystem::ClickPoint(*button->GetEntity());
    // Finding some other button at the point does not count, nor does a button without a click
    // point.
    if (at && ui.ButtonAt(*at) == button) return true;
  }
  return false;
}

}  // namespace tw
