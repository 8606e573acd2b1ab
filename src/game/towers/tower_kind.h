#pragma once

#include "engine/core/entity_handle.h"
#include "game/towers/tower_price_book.h"
#include "game/towers/tower_stats.h"
#include "game/towers/tower_types.h"

namespace tw::game {

// What the tile and its two menus ask of a tower, whatever its kind. Every tower behaviour derives
// from it as well as from Behaviour, so the grid finds it on a tower entity with
// GetBehaviour<TowerKind>() and needs none of the towers' own headers. A new kind implements it,
// takes its row in the price book (tower_price_book.cpp) and registers its type.
// What a kind reaches from its tile, as the build menu shows it before one is built: the circle of
// its range area (the CircleTrigger on its root), the roads beside the tile, or the free partner
// tiles a pair may be completed on.
enum class TowerReach { None, Circle, Roads, Partners };

class TowerKind {
 public:
  virtual ~TowerKind() = default;
  // What the tile reports; the menus find the kind's prices and pictures by it.
  virtual TowerTypes Kind() const = 0;
  // Its row of the price book: what it costs, pays back and is called, and its menus' slots.
  const TowerPrice& Price() const { return TowerPriceBook::Of(Kind()); }
  // Once per tower; the sell-and-upgrade menu charges the kind's upgrade price.
  virtual void UpgradeTower() = 0;
  // What the tower does as it stands, and what it would do once UpgradeTower() has run; read
  // from its fields and templates (a template's prototype answers as a new tower would).
  virtual TowerStats Stats() const = 0;
  virtual TowerStats StatsAfterUpgrade() const = 0;
  // The range display while the sell-and-upgrade menu is open; a kind without one has none to show.
  virtual void ShowRange(bool /*doShow*/) {}
  // What the build menu shows of the kind's reach; asked of the template, before any is built.
  virtual TowerReach Reach() const { return TowerReach::None; }
  // The tile tells the tower on which of its sides a road runs as it takes it.
  virtual void SetRoadBools(bool /*nR*/, bool /*eR*/, bool /*sR*/, bool /*wR*/) {}
  // A pair is complete: the other tower, the other tower's tile entity, and whether this one
  // goes first. Only a kind built in pairs is ever told.
  virtual void WhenBuilt(bool /*startsFiring*/, EntityHandle /*pairTower*/, EntityHandle /*pairGrid*/) {}
  // The tile entity of the other tower that is sold and upgraded with this one; none for a tower
  // that stands alone, or for the lone first tower of an aborted pair.
  virtual EntityHandle PairedTile() const { return {}; }
};

}  // namespace tw::game
