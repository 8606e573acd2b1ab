#include "game/grid/build_menu.h"

#include "game/audio/music_controller.h"

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "game/grid/grid.h"
#include "game/level/bar_panel.h"
#include "game/level/grid_ui.h"

namespace tw::game {

namespace {
constexpr int LaserPairPrice = 120;

void FreeTheGrid(Scene* scene) {
  if (!scene) return;
  if (GridUI* controller = scene->FindBehaviour<GridUI>()) controller->ActivateGrid();
}
}  // namespace

void BuildMenu::Describe(TypeBuilder<BuildMenu>& type) {
  type.Field("_gridTemp", &BuildMenu::_gridTemp);
  type.Operation("CleanUp", &BuildMenu::CleanUp);
  type.Operation("Exit", &BuildMenu::Exit);
}

void BuildMenu::Exit() {
  MusicController::PlaySound(1);
  CleanUp();
}

// The rest (the panel's side, prices and locked kinds) arrives with the build menu.
void BuildMenu::Open(Grid* tile) {
  _gridTemp = tile;
  GetEntity()->SetActive(true);
}

void BuildMenu::CleanUp() {
  if (!GetEntity()->ActiveSelf()) return;
  GetEntity()->SetActive(false);
  FreeTheGrid(GetScene());
}

// The second tower itself arrives with the build menu; the charge and the freed grid are here.
void BuildMenu::CompletePair(Grid*) {
  FreeTheGrid(GetScene());
  BarPanel::SetMoney(BarPanel::Money() - LaserPairPrice);
}

// Removing the lone first tower arrives with the build menu.
void BuildMenu::AbortPair() { FreeTheGrid(GetScene()); }

}  // namespace tw::game
