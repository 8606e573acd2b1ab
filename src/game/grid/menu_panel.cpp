/*
 * Switches a menu's panel on and, if it has a UIRect, moves it to the edge opposite the tile.
 */
#include "game/grid/menu_panel.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/ui_rect.h"
#include "game/grid/grid.h"

namespace tw::game {

void OpenPanelBeside(Entity& panel, const Grid& tile, float inset, float width) {
  panel.SetActive(true);
  if (UIRect* rect = panel.GetBehaviour<UIRect>()) {
    rect->SetAnchor(tile.OnLeft() ? HorizontalAnchor::Right : HorizontalAnchor::Left);
    // Only x is replaced; y is read back, so repeated openings leave it alone.
    rect->SetInset({inset, rect->GetInset().y});
    rect->SetSize({width, rect->GetSize().y});
  }
  Log::Info(tile.OnLeft() ? "Menu open on left." : "Menu open on right.");
}

}  // namespace tw::game
