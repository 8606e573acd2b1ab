#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

class Grid;

// The sell-and-upgrade menu on its panel. For now it opens and closes; selling and upgrading
// arrive with the sell-and-upgrade menu work.
class DeleteMenu : public Behaviour {
  TW_BEHAVIOUR(DeleteMenu)

 public:
  static void Describe(TypeBuilder<DeleteMenu>& type);

  void Open(Grid* tile);
  // Closes the menu if it is shown; nothing when it is hidden.
  void CleanUp();
  // The panel's close button: the closing sound, then CleanUp().
  void Exit();

 private:
  Ref<Grid> _gridTemp;  // the tile the menu is open on
};

}  // namespace tw::game
