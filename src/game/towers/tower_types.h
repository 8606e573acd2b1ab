#pragma once

namespace tw::game {

// The kind of tower standing on a tile; the numbers are part of the level data's vocabulary.
enum class TowerTypes { Empty = 0, HarpoonTower, HatchTower, LaserTower, TeslaTower, Unknown };

}  // namespace tw::game
