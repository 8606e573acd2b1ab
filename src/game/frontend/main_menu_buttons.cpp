/*
 * Brings up the main menu in two steps: the start switches the music and hides the button group,
 * and a routine shows the group again after a wait. The static `_once` outlives the scene, so the
 * wait is longer on the first showing alone. After that the bound operations take over: each plays
 * a sound, then swaps the group with the encyclopedia or loads a scene in the background.
 */
#include "game/frontend/main_menu_buttons.h"

#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "engine/core/static_state.h"
#include "game/audio/music_controller.h"

namespace tw::game {

namespace {

void Show(const EntityHandle& handle, bool show) {
  if (Entity* entity = handle.Get()) entity->SetActive(show);
}

void LoadInBackground(const char* scene) {
  // Refused at once, with its error, rather than at the end of the tick.
  if (Application::CanLoadScene(scene)) Application::LoadSceneInBackground(scene);
}
}  // namespace

bool MainMenuButtons::_once = false;

void MainMenuButtons::Describe(TypeBuilder<MainMenuButtons>& type) {
  type.Field("_buttons", &MainMenuButtons::_buttons, Required{"the group of main-menu buttons"});
  type.Field("_wiki", &MainMenuButtons::_wiki, Required{"the encyclopedia"});
  type.Operation("StartGame", &MainMenuButtons::StartGame);
  type.Operation("OpenWiki", &MainMenuButtons::OpenWiki);
  type.Operation("CloseWiki", &MainMenuButtons::CloseWiki);
  type.Operation("OpenOptions", &MainMenuButtons::OpenOptions);
}

void MainMenuButtons::OnStart() {
  MusicController::ChangeMusic(MusicTrack::Menu);
  // Every path through the routine waits at least `ButtonsSeconds`, so the hide below comes before
  // its show.
  StartRoutine(ShowMenu());
  Show(_buttons, false);
}

Routine MainMenuButtons::ShowMenu() {
  // Set only after the wait: leaving within the first second leaves the next visit animated.
  if (!_once) {
    // The waits add up: 1 + 0.1 = 1.1 s on the first showing, 0.1 s afterwards.
    co_await WaitSeconds(FirstShowSeconds);
    _once = true;
  }
  co_await WaitSeconds(ButtonsSeconds);
  Show(_buttons, true);
}

void MainMenuButtons::StartGame() {
  MusicController::PlaySound(InterfaceSound::Open);
  LoadInBackground("LevelSelect");
}

void MainMenuButtons::OpenWiki() {
  MusicController::PlaySound(InterfaceSound::Open);
  Show(_buttons, false);
  Show(_wiki, true);
}

void MainMenuButtons::CloseWiki() {
  MusicController::PlaySound(InterfaceSound::Open);
  Show(_wiki, false);
  Show(_buttons, true);
}

void MainMenuButtons::OpenOptions() {
  MusicController::PlaySound(InterfaceSound::Open);
  LoadInBackground("Options");
}

void MainMenuButtons::Reset() { _once = false; }

TW_STATIC_RESET(MainMenuButtons::Reset)

}  // namespace tw::game
