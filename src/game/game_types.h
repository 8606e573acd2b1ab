#pragma once

namespace tw::game {

// Registers every behaviour type of the game and the lint rules that check what they assume of
// the level data. Passed to the app, which calls it once at start.
void RegisterGameTypes();

}  // namespace tw::game
