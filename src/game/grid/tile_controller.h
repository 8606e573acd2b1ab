#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/template.h"

namespace tw::game {

class Grid;

// What the tiles and their two menus ask of the level's controller (level/grid_ui.h), which
// stands above this folder: the taps handed back to the tiles, the pending laser pair and the
// smoke a removed tower leaves. The controller derives from it; the tiles find it in the scene.
class TileController : public Behaviour {
 public:
  static constexpr std::string_view TypeName = "TileController";

  // A menu has closed or a pair is settled: taps go to the tiles again.
  virtual void ActivateGrid() = 0;
  // The first tower of a laser pair stands on `tile`: the next tap completes or aborts the pair.
  virtual void GetPair(Grid* tile) = 0;
  // What a tile shows where its tower went; unset for none.
  virtual TemplateRef SmokeEffectPrefab() const = 0;
};

}  // namespace tw::game
