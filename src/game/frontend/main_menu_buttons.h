#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"

namespace tw::game {

// The main menu: plays the menu track, shows its buttons once the title has slid in (a second
// later at the first showing of the run, at once afterwards), and opens the level select, the
// options screen and the encyclopedia.
class MainMenuButtons final : public Behaviour {
  TW_BEHAVIOUR(MainMenuButtons)

 public:
  static constexpr double FirstShowSeconds = 1;  // the title's slide, at the first showing only
  static constexpr double ButtonsSeconds = 0.1;  // then the buttons appear (a double: 0.1f would land a tick late)

  static void Describe(TypeBuilder<MainMenuButtons>& type);

  // Whether the first showing's animation has run in this run of the program.
  static bool Once() { return _once; }

  void StartGame();
  void OpenWiki();
  void CloseWiki();
  void OpenOptions();

  static void Reset();

 protected:
  void OnStart() override;

 private:
  Routine ShowMenu();

  EntityHandle _buttons;
  EntityHandle _wiki;

  static bool _once;
};

}  // namespace tw::game
