#pragma once

namespace tw {
class Entity;
}

namespace tw::game {

class Grid;

// Shows a tile menu's panel on the half of the screen away from the tile, so the tile stays in
// sight, `inset` from that edge and `width` wide; the panel's height and vertical inset are the
// data's. Says in the log which side the tile is on.
void OpenPanelBeside(Entity& panel, const Grid& tile, float inset, float width);

}  // namespace tw::game
