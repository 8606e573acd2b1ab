#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

class Grid;

// The build menu on its panel. For now it opens and closes and keeps the controller's menu state
// right; prices, locked kinds and the towers themselves arrive with the build menu work.
class BuildMenu : public Behaviour {
  TW_BEHAVIOUR(BuildMenu)

 public:
  static void Describe(TypeBuilder<BuildMenu>& type);

  void Open(Grid* tile);
  // Closes the menu if it is shown; nothing when it is hidden.
  void CleanUp();
  // The panel's close button: the closing sound, then CleanUp().
  void Exit();
  // The second tile of a laser pair was tapped: the pair is charged and the grid is free again.
  void CompletePair(Grid* tile);
  // Another tile was tapped while a pair was pending: the grid is free again.
  void AbortPair();

 private:
  Ref<Grid> _gridTemp;  // the tile the menu is open on
};

}  // namespace tw::game
