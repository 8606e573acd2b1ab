#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/render/sprite.h"
#include "game/towers/touch_icon.h"
#include "game/towers/tower_kind.h"

namespace tw::game {

// The hatch tower. Does no damage: five seconds after it is placed it sends a hatch onto each
// road beside its tile, north, east, south and west in turn, one at a time, and sends a new one
// 10 to 15 seconds after a hatch of its breaks. The tile tells it where the roads are.
class HatchTower final : public Behaviour, public TowerKind {
  TW_BEHAVIOUR(HatchTower)

 public:
  static constexpr double CheckInterval = 0.1;  // seconds between the first set's looks whether it may go on
  static constexpr float ReplaceMin = 10;       // seconds from a break to its replacement, drawn anew
  static constexpr float ReplaceMax = 15;
  static constexpr const char* TouchIconName = TouchIcon;
  static constexpr const char* UpgradedParameter = UpgradedLook;

  static void Describe(TypeBuilder<HatchTower>& type);

  TowerTypes Kind() const override { return TowerTypes::HatchTower; }
  TowerReach Reach() const override { return TowerReach::Roads; }
  void SetRoadBools(bool nR, bool eR, bool sR, bool wR) override;
  // A hatch of this tower reports that it breaks: "north", "east", "south" or "west".
  void HatchDestroyed(const std::string& direction);
  // Later hatches come from the upgraded template; the tower's look and touch icon change.
  void UpgradeTower() override;
  TowerStats Stats() const override;
  TowerStats StatsAfterUpgrade() const override;

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  // One of the four directions, as the fields name them.
  struct Side {
    const char* name;
    Vec2 offset;  // from the tower to the tile it serves
    bool HatchTower::*hasRoad;
    bool HatchTower::*build;
    float HatchTower::*timer;
    float HatchTower::*timerMax;
  };
  static const Side Sides[4];
  static const Side* SideNamed(const std::string& direction);

  Routine SpawnHatches();
  Routine SpawnNorth() { return Spawn(Sides[0]); }
  Routine SpawnEast() { return Spawn(Sides[1]); }
  Routine SpawnSouth() { return Spawn(Sides[2]); }
  Routine SpawnWest() { return Spawn(Sides[3]); }
  Routine Spawn(const Side& side);

  // Level data: hatch, uHatch, touchUpgradeIcon, and any of the timings. The rest is state.
  bool northHasRoad = true;
  bool eastHasRoad = true;
  bool southHasRoad = true;
  bool westHasRoad = true;
  bool buildNorth = false;
  bool buildEast = false;
  bool buildSouth = false;
  bool buildWest = false;
  bool building = false;  // a routine is sending a hatch; only one at a time
  TemplateRef hatch;
  TemplateRef uHatch;
  float startTimer = 5;  // seconds from placement to the first set
  float timer = 0;
  float northTimer = 15;
  float eastTimer = 15;
  float southTimer = 15;
  float westTimer = 15;
  float northTimerMax = 15;
  float eastTimerMax = 15;
  float southTimerMax = 15;
  float westTimerMax = 15;
  float moveTimer = 1.5f;  // how long a routine keeps `building` after sending its hatch
  bool hasSpawned = false;
  Ref<Animator> _animator;
  SpriteRef touchUpgradeIcon;
};

}  // namespace tw::game
