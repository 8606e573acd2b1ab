/*
 * Hands RunApp the arguments after argv[0] and the game's type registration.
 */
#include "app/app.h"
#include "game/game_types.h"

int main(int argc, char** argv) {
  return tw::RunApp(std::vector<std::string>(argv + 1, argv + argc), tw::game::RegisterGameTypes);
}
