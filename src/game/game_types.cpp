#include "game/game_types.h"

#include "engine/core/type_info.h"

namespace tw::game {

void RegisterGameTypes() {
  // One line a behaviour type, by subsystem.
}

}  // namespace tw::game
