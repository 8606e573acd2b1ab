#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "game/grid/tower_types.h"

namespace tw::game {

// One buildable tile. For now only what the level controller asks of a tile; the roads, partner
// tiles, tower placing and the emphasis pulse arrive with the tile work.
class Grid : public Behaviour {
  TW_BEHAVIOUR(Grid)

 public:
  using TowerTypes = ::tw::game::TowerTypes;

  static void Describe(TypeBuilder<Grid>& type);

  // A tower stands on the tile and still exists.
  bool HasTower() const;
  // The tile lies in the left half of the screen (world x below 0; exactly 0 counts as right).
  bool OnLeft() const;
  // The tile's animation controller is switched on: it is chosen or offered as a partner.
  bool IsAnimated() const;

  void SetTower(EntityHandle tower);
  EntityHandle GetTower() const { return currentTower; }
  void StartAnim();
  void StopAnim();

  static void StartEmphasis();
  static void StopEmphasis();
  static bool EmphasisStarted() { return _emphasizeStart; }
  static bool EmphasisStopped() { return _emphasizeStop; }
  static void Reset();

 protected:
  void OnStart() override;

 private:
  Animator* Anim() const;

  EntityHandle currentTower;
  Ref<Animator> _myAnim;

  static bool _emphasizeStart;
  static bool _emphasizeStop;
};

}  // namespace tw::game
