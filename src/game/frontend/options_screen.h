#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"

namespace tw::game {

// The options screen's buttons: back to the main menu, the credits panel, and quitting the game.
// Its two sound toggles are AudioControls.
class OptionsScreen final : public Behaviour {
  TW_BEHAVIOUR(OptionsScreen)

 public:
  static void Describe(TypeBuilder<OptionsScreen>& type);

  void ReturnToMenu();
  void OpenCredits();
  void CloseCredits();
  void Exit();

 private:
  EntityHandle _credits;
};

}  // namespace tw::game
