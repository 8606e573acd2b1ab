/*
 * Answers the options screen's buttons directly, keeping no state but the credits handle: each
 * operation except quitting plays the opening sound first, then changes scene or switches the
 * panel.
 */
#include "game/frontend/options_screen.h"

#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "game/audio/music_controller.h"

namespace tw::game {

void OptionsScreen::Describe(TypeBuilder<OptionsScreen>& type) {
  type.Field("_credits", &OptionsScreen::_credits, Required{"the credits panel"});
  type.Operation("ReturnToMenu", &OptionsScreen::ReturnToMenu);
  type.Operation("OpenCredits", &OptionsScreen::OpenCredits);
  type.Operation("CloseCredits", &OptionsScreen::CloseCredits);
  type.Operation("Exit", &OptionsScreen::Exit);
}

void OptionsScreen::ReturnToMenu() {
  MusicController::PlaySound(InterfaceSound::Open);
  Application::LoadScene("Menu");
}

void OptionsScreen::OpenCredits() {
  MusicController::PlaySound(InterfaceSound::Open);
  // The panel is only switched active or inactive, never created or destroyed, so it can be opened
  // again; a handle that resolves to nothing is skipped.
  if (Entity* credits = _credits.Get()) credits->SetActive(true);
}

void OptionsScreen::CloseCredits() {
  MusicController::PlaySound(InterfaceSound::Open);
  if (Entity* credits = _credits.Get()) credits->SetActive(false);
}

// Quits without a sound: there would be no time to hear it.
void OptionsScreen::Exit() { Application::Quit(); }

}  // namespace tw::game
