/*
 * Polls two keys each tick; with both held, 1 wins and Escape is not tested.
 */
#include "game/frontend/scene_changer.h"

#include "engine/core/application.h"
#include "engine/input/input.h"

namespace tw::game {

void SceneChanger::OnTick() {
  if (Input::KeyHeld("1")) {
    Application::LoadScene(0);
  } else if (Input::KeyHeld("Escape")) {
    Application::Quit();
  }
}

}  // namespace tw::game
