#include "game/grid/delete_menu.h"

#include "game/audio/music_controller.h"

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "game/grid/grid.h"
#include "game/level/grid_ui.h"

namespace tw::game {

void DeleteMenu::Describe(TypeBuilder<DeleteMenu>& type) {
  type.Field("_gridTemp", &DeleteMenu::_gridTemp);
  type.Operation("CleanUp", &DeleteMenu::CleanUp);
  type.Operation("Exit", &DeleteMenu::Exit);
}

void DeleteMenu::Exit() {
  MusicController::PlaySound(1);
  CleanUp();
}

// The rest (the panel's side, the sale and upgrade prices) arrives with the sell-and-upgrade menu.
void DeleteMenu::Open(Grid* tile) {
  _gridTemp = tile;
  GetEntity()->SetActive(true);
}

void DeleteMenu::CleanUp() {
  if (!GetEntity()->ActiveSelf()) return;
  GetEntity()->SetActive(false);
  if (GridUI* controller = GetScene()->FindBehaviour<GridUI>()) controller->ActivateGrid();
}

}  // namespace tw::game
