#pragma once

#include "engine/core/entity_handle.h"

namespace tw::game {

class Grid;

// What the tile and its two menus ask of the hatch, laser and tesla towers. Each of those tower
// behaviours derives from its kind here as well as from Behaviour, so the grid finds it on a tower
// entity with GetBehaviour<...>() and needs none of the towers' own headers. The harpoon tower is
// reached as itself (towers/tower.h).

class HatchTowerKind {
 public:
  virtual ~HatchTowerKind() = default;
  // On which sides of its tile a road runs, so its hatches know where to go.
  virtual void SetRoadBools(bool nR, bool eR, bool sR, bool wR) = 0;
  virtual void UpgradeTower() = 0;
};

class PairedTowerKind {
 public:
  virtual ~PairedTowerKind() = default;
  // The pair is complete: the other tower, the other tower's tile entity, and whether this one
  // fires first.
  virtual void WhenBuilt(bool startsFiring, EntityHandle pairTower, EntityHandle pairGrid) = 0;
  // The other tower's tile; null for the lone first tower of an aborted pair.
  virtual Grid* PairedTile() const = 0;
  virtual void UpgradeTower() = 0;
};

class TeslaTowerKind {
 public:
  virtual ~TeslaTowerKind() = default;
  virtual void UpgradeTower() = 0;
};

}  // namespace tw::game
