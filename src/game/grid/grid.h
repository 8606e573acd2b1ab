#pragma once

#include <array>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/towers/tower_types.h"

namespace tw::game {

class TileController;
class TowerKind;

// One buildable tile: the roads along its sides, the partner tiles that may take the second tower
// of a laser pair with it, the tower on it and whether that was upgraded. It shows three looks:
// faint at rest, lit (and animated) while chosen or offered as a partner, and the pulsing emphasis
// that all tiles share from a start event until the player's first tap.
class Grid : public Behaviour {
  TW_BEHAVIOUR(Grid)

 public:
  using TowerTypes = ::tw::game::TowerTypes;

  static constexpr float RestingAlpha = 0.2f;
  static constexpr float LitAlpha = 1.0f;

  static void Describe(TypeBuilder<Grid>& type);

  // A tower stands on the tile and still exists.
  bool HasTower() const;
  // The tile lies in the left half of the screen (world x below 0; exactly 0 counts as right).
  bool OnLeft() const;
  // At least one partner tile is free; false without partners.
  bool IsPaired() const;
  // The tile's animation controller is switched on: it is chosen or offered as a free partner.
  bool IsAnimated() const;
  // The tower's kind; Unknown for a tower that carries no TowerKind.
  TowerTypes CurrenTowerType() const;
  // What the menus ask of the tower standing here; null on an empty tile.
  TowerKind* Tower() const;
  // The tile of the other tower of a pair standing here; null for a tower that stands alone.
  Grid* PairedTile() const;
  bool IsUpgraded() const { return _isUpgraded; }
  // Which sides of the tile a road runs along: north, east, south, west.
  std::array<bool, 4> Roads() const { return {_roadNorth, _roadEast, _roadSouth, _roadWest}; }

  // Records a tower the build menu has placed; hatch towers learn the tile's roads.
  void SetTower(EntityHandle tower);
  EntityHandle GetTower() const { return currentTower; }
  // Destroys the tower and leaves smoke. Without getPair (a menu's call) the other tower of a laser
  // pair goes too, and the removal sound plays once for both.
  void RemoveTower(bool getPair);
  void SetUpgrade(bool state) { _isUpgraded = state; }
  void StartAnim();
  void StopAnim();
  void AnimatePairs();
  void DeAnimatePairs();

  static void StartEmphasis();
  static void StopEmphasis();
  static bool EmphasisStarted() { return _emphasizeStart; }
  static bool EmphasisStopped() { return _emphasizeStop; }
  static void Reset();

  const std::vector<EntityHandle>& PairedGrids() const { return _pairedGrid; }
  bool Ready() const { return _ready; }

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  // By name, for the level's events (which call instance operations).
  void StartEmphasisEvent() { StartEmphasis(); }
  // The controller or a menu may ask before this tile's first tick: fall back to the entity's own.
  Animator* Anim() const;
  SpriteRenderer* Rend() const;
  TileController* Controller() const;
  void SetAlpha(float alpha);
  template <class Visit> void ForEachPartner(Visit visit) const;

  bool _roadNorth = false;
  bool _roadEast = false;
  bool _roadSouth = false;
  bool _roadWest = false;
  std::vector<EntityHandle> _pairedGrid;
  EntityHandle currentTower;
  bool _isUpgraded = false;
  Ref<Animator> _myAnim;
  SpriteRef _mySprite;
  Ref<SpriteRenderer> _myRend;
  Ref<TileController> _gridUI;
  float _startAnimationTime = 1.2f;
  bool _ready = false;

  static bool _emphasizeStart;
  static bool _emphasizeStop;
};

}  // namespace tw::game
