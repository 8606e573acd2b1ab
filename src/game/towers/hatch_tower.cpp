/*
 * Sends hatches onto the road tiles around a tower and replaces those that break. OnTick runs down
 * the start delay, starts one routine for the first set, and from then on runs a timer for each
 * side. Both paths end in Spawn, which gives the new hatch its side's name; the hatch hands that
 * name back through HatchDestroyed, which arms the side again. The routines and the tick share
 * `building`, so that one send waits for another.
 */
#include "game/towers/hatch_tower.h"

#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/shared/found_once.h"
#include "game/towers/hatch.h"

namespace tw::game {

// The order matters twice: OnTick serves sides in it, and SpawnNorth to SpawnWest pick their row
// by index.
const HatchTower::Side HatchTower::Sides[4] = {
    {"north",
     {0, 1},
     &HatchTower::northHasRoad,
     &HatchTower::buildNorth,
     &HatchTower::northTimer,
     &HatchTower::northTimerMax},
    {"east", {1, 0}, &HatchTower::eastHasRoad, &HatchTower::buildEast, &HatchTower::eastTimer, &HatchTower::eastTimerMax},
    {"south",
     {0, -1},
     &HatchTower::southHasRoad,
     &HatchTower::buildSouth,
     &HatchTower::southTimer,
     &HatchTower::southTimerMax},
    {"west", {-1, 0}, &HatchTower::westHasRoad, &HatchTower::buildWest, &HatchTower::westTimer, &HatchTower::westTimerMax},
};

void HatchTower::Describe(TypeBuilder<HatchTower>& type) {
  type.StateField("northHasRoad", &HatchTower::northHasRoad);
  type.StateField("eastHasRoad", &HatchTower::eastHasRoad);
  type.StateField("southHasRoad", &HatchTower::southHasRoad);
  type.StateField("westHasRoad", &HatchTower::westHasRoad);
  type.StateField("buildNorth", &HatchTower::buildNorth);
  type.StateField("buildEast", &HatchTower::buildEast);
  type.StateField("buildSouth", &HatchTower::buildSouth);
  type.StateField("buildWest", &HatchTower::buildWest);
  type.StateField("building", &HatchTower::building);
  type.Field("hatch", &HatchTower::hatch, Carrying<Hatch>{"the tower could not send it"});
  type.Field("uHatch", &HatchTower::uHatch, Carrying<Hatch>{"the upgraded tower could not send it"});
  type.Field("startTimer", &HatchTower::startTimer);
  type.StateField("timer", &HatchTower::timer);
  type.StateField("northTimer", &HatchTower::northTimer);
  type.StateField("eastTimer", &HatchTower::eastTimer);
  type.StateField("southTimer", &HatchTower::southTimer);
  type.StateField("westTimer", &HatchTower::westTimer);
  type.StateField("northTimerMax", &HatchTower::northTimerMax);
  type.StateField("eastTimerMax", &HatchTower::eastTimerMax);
  type.StateField("southTimerMax", &HatchTower::southTimerMax);
  type.StateField("westTimerMax", &HatchTower::westTimerMax);
  type.Field("moveTimer", &HatchTower::moveTimer);
  type.StateField("hasSpawned", &HatchTower::hasSpawned);
  type.StateField("_animator", &HatchTower::_animator);
  type.Field("touchUpgradeIcon", &HatchTower::touchUpgradeIcon);
  type.Operation("HatchDestroyed", &HatchTower::HatchDestroyed);
  type.Operation("UpgradeTower", &HatchTower::UpgradeTower);
}

void HatchTower::OnStart() { _animator = GetEntity()->GetBehaviour<Animator>(); }

// Spawn reads these at the moment of sending, so a change touches later hatches only.
void HatchTower::SetRoadBools(bool nR, bool eR, bool sR, bool wR) {
  northHasRoad = nR;
  eastHasRoad = eR;
  southHasRoad = sR;
  westHasRoad = wR;
}

void HatchTower::OnTick() {
  if (timer < startTimer) {
    timer += Time::Delta();
    return;
  }
  if (!hasSpawned) {
    StartRoutine(SpawnHatches());
    hasSpawned = true;
    return;
  }
  // A routine that sends a hatch sets `building` at once, so one road is served a tick at most;
  // sides due together go north, east, south, west.
  for (const Side& side : Sides) {
    // Timer and limit both start at 15, so `build` alone holds a side back until its first hatch
    // breaks. A side that comes due while another is being sent stays due and goes once `building`
    // clears.
    float& sideTimer = this->*side.timer;
    if (sideTimer < this->*side.timerMax) {
      sideTimer += Time::Delta();
    } else if (this->*side.build && !building) {
      StartRoutine(Spawn(side));
      this->*side.build = false;
    }
  }
}

// The first set: each side goes at the first check that finds the one before it done.
Routine HatchTower::SpawnHatches() {
  building = true;
  StartRoutine(SpawnNorth());
  co_await WaitSeconds(CheckInterval);
  // A side without a road clears `building` at once, so the next one follows at the next check,
  // 0.1 seconds later, instead of after the full `moveTimer`.
  for (Routine (HatchTower::*next)() : {&HatchTower::SpawnEast, &HatchTower::SpawnSouth, &HatchTower::SpawnWest}) {
    while (building) co_await WaitSeconds(CheckInterval);
    building = true;
    StartRoutine((this->*next)());
    if (next != &HatchTower::SpawnWest) co_await WaitSeconds(CheckInterval);
  }
}

// The reference must outlive the wait below; the rows of the static table do.
Routine HatchTower::Spawn(const Side& side) {
  building = true;
  if (!(this->*side.hasRoad)) {
    building = false;
    co_return;
  }
  const Template* source = hatch.Get();
  Entity& self = *GetEntity();
  const Vec3 at = self.WorldPosition();
  if (source && source->Root()) {  // the lint names a tower without a hatch template
    if (Entity* made = GetScene()->Instantiate(*source, at, 0)) {
      // Must follow the making directly, since the hatch takes its course from where it stands
      // now. From a tower at (3, 4) the east hatch heads for (4, 4).
      if (Hatch* sent = made->GetBehaviour<Hatch>()) sent->AsMade(self.Handle(), side.name, at.XY() + side.offset);
    }
  }
  // The slide covers one unit at one unit a second, so the default 1.5 seconds let a hatch settle
  // before the next is sent.
  co_await WaitSeconds(moveTimer);
  building = false;
}

const HatchTower::Side* HatchTower::SideNamed(const std::string& direction) {
  for (const Side& side : Sides) {
    if (direction == side.name) return &side;
  }
  return nullptr;
}

// Only arms the side; OnTick sends the hatch. With a limit drawn as 12, the timer climbs from 0 to
// 12 first. An unknown name changes nothing.
void HatchTower::HatchDestroyed(const std::string& direction) {
  const Side* side = SideNamed(direction);
  if (!side) return;
  this->*side->timer = 0;
  this->*side->timerMax = Random::Range(ReplaceMin, ReplaceMax);
  this->*side->build = true;
}

// Hatches already on the road keep their old values. The animator is looked up here if need be, as
// an upgrade may come before OnStart.
void HatchTower::UpgradeTower() {
  hatch = uHatch;
  ShowUpgraded(*GetEntity(), FoundOnEntity(*this, _animator), touchUpgradeIcon);
}

namespace {
TowerStats HatchStats(float startTimer, const TemplateRef& hatch) {
  TowerStats stats;
  stats.reach = TowerStats::Reach::Roads;
  stats.firstHatch = startTimer;
  stats.replaceMin = HatchTower::ReplaceMin;
  stats.replaceMax = HatchTower::ReplaceMax;
  // Read from the template itself, without making a hatch; if it has none, these three keep their
  // defaults.
  if (const Hatch* made = TemplateBehaviour<Hatch>(hatch)) {
    stats.hold = made->StopTime();
    stats.catchChance = made->CatchChance();
    stats.holds = made->Health();
  }
  return stats;
}
}  // namespace

TowerStats HatchTower::Stats() const { return HatchStats(startTimer, hatch); }

TowerStats HatchTower::StatsAfterUpgrade() const { return HatchStats(startTimer, uHatch); }

}  // namespace tw::game
