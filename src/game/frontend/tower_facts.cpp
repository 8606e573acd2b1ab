/*
 * Fills an encyclopedia page once, when it is created. The kind's number is looked up in the price
 * book for the name and prices; then the tower on the template's root supplies its stats now and
 * after the upgrade for the other three labels. The static line builders only turn values into
 * text and touch no label, which lets them be called without a page. A failed check logs an error
 * and stops, keeping what was already written.
 */
#include "game/frontend/tower_facts.h"

#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "game/frontend/fact_text.h"
#include "game/towers/tower_kind.h"
#include "game/towers/tower_price_book.h"

namespace tw::game {

namespace {
// Labels are optional here: one that resolves to nothing is skipped, and the rest of the page is
// still written.
void Write(const Ref<UILabel>& label, const std::string& text) {
  if (UILabel* target = label.Get()) target->SetText(text);
}

// What one shot of the kind is called, for its rate.
const char* ActName(const TowerStats& stats) {
  if (stats.pulse > 0) return "pulse";
  if (stats.reach == TowerStats::Reach::Partner) return "beam";
  return "shot";
}
}  // namespace

void TowerFacts::Describe(TypeBuilder<TowerFacts>& type) {
  type.Field("_towerType", &TowerFacts::_towerType);
  type.Field("_tower", &TowerFacts::_tower);
  type.Field("_name", &TowerFacts::_name, Required{"the label of the tower's name"});
  type.Field("_prices", &TowerFacts::_prices);
  type.Field("_reach", &TowerFacts::_reach);
  type.Field("_damage", &TowerFacts::_damage);
  type.Field("_upgrade", &TowerFacts::_upgrade);
}

// `OnCreate` calls this only after `Find` has found the kind in the price book.
std::string TowerFacts::PricesLine(TowerTypes kind) {
  const TowerPrice& price = TowerPriceBook::Of(kind);
  return "Costs " + std::to_string(price.buildPrice) + " to build, " + std::to_string(price.upgradePrice) +
         " to upgrade; sells for " + std::to_string(price.refund);
}

// The two cases that return have no range to tell: a channel is described by its hatch times, a
// pair by its beam interval. Only a circle goes on to the range line below the switch.
std::string TowerFacts::ReachLine(const TowerStats& stats) {
  switch (stats.reach) {
    case TowerStats::Reach::Roads:
      return "Its channel" + std::string(FactSeparator) + "a hatch after " + FactNumber(stats.firstHatch) + " s, " +
             FactNumber(stats.replaceMin) + "-" + FactNumber(stats.replaceMax) + " s after a break";
    case TowerStats::Reach::Partner:
      return "The tiles to its partner" + std::string(FactSeparator) + "a beam every " + FactNumber(stats.interval) + " s";
    case TowerStats::Reach::Circle: break;
  }
  // A pulse is told with its length, since it lasts; with `pulse` at 0 a circle's rate reads "a
  // shot".
  std::string rate = stats.pulse > 0 ? "a " + FactNumber(stats.pulse) + " s pulse" : std::string("a ") + ActName(stats);
  return "Range " + FactNumber(stats.range) + " tiles" + FactSeparator + rate + " every " + FactNumber(stats.interval) +
         " s";
}

// The order of the tests decides the wording. No damage means a tower that holds fish, so its hold
// figures take the line; a pulse is tested before a beam, and what remains is damage per act, such
// as "a shot".
std::string TowerFacts::DamageLine(const TowerStats& stats) {
  if (stats.damage <= 0) {
    return "No damage: holds a fish " + FactNumber(stats.hold) + " s (" + FactPercent(stats.catchChance) + " a try), " +
           std::to_string(stats.holds) + " holds";
  }
  const std::string damage = "Damage " + std::to_string(stats.damage);
  if (stats.pulse > 0) return damage + " to every fish a pulse strikes";
  if (stats.beam > 0) return damage + " on each tile of a " + FactNumber(stats.beam) + " s beam";
  return damage + " a " + ActName(stats);
}

// Each changed stat adds its new value, not the difference, in a fixed order. Values are compared
// exactly, so even a change too small to show in the rounded text would be listed.
std::string TowerFacts::UpgradeLine(const TowerStats& now, const TowerStats& upgraded) {
  std::vector<std::string> changes;
  if (upgraded.range != now.range) changes.push_back("range " + FactNumber(upgraded.range) + " tiles");
  if (upgraded.damage != now.damage) changes.push_back("damage " + std::to_string(upgraded.damage));
  if (upgraded.beam != now.beam) changes.push_back(FactNumber(upgraded.beam) + " s beams");
  if (upgraded.pulse != now.pulse) changes.push_back(FactNumber(upgraded.pulse) + " s pulses");
  if (upgraded.interval != now.interval) changes.push_back("every " + FactNumber(upgraded.interval) + " s");
  if (upgraded.firstHatch != now.firstHatch) changes.push_back("hatches after " + FactNumber(upgraded.firstHatch) + " s");
  if (upgraded.hold != now.hold) changes.push_back("holds " + FactNumber(upgraded.hold) + " s");
  if (upgraded.catchChance != now.catchChance) changes.push_back(FactPercent(upgraded.catchChance) + " a try");
  if (upgraded.holds != now.holds) changes.push_back(std::to_string(upgraded.holds) + " holds");
  if (changes.empty()) return "Upgraded: no change";
  // The first change follows the heading and each later one brings its own separator, so three
  // changes take two separators. The empty case has returned above, which makes `changes[0]`
  // valid.
  std::string line = "Upgraded: " + changes[0];
  for (std::size_t i = 1; i < changes.size(); ++i) line += FactSeparator + changes[i];
  return line;
}

void TowerFacts::OnCreate() {
  const TowerTypes kind = static_cast<TowerTypes>(_towerType);
  const TowerPrice* price = TowerPriceBook::Find(kind);
  if (!price) {
    Log::Error("TowerFacts on '" + GetEntity()->Path() + "': _towerType " + std::to_string(_towerType) +
               " is no tower kind (1 harpoon, 2 hatch, 3 laser pair, 4 tesla)");
    return;
  }
  Write(_name, std::string(price->displayName));
  Write(_prices, PricesLine(kind));

  if (!_tower) return;  // a page of prices only
  const Entity* root = _tower->Root();
  const TowerKind* tower = root ? root->GetBehaviour<TowerKind>() : nullptr;
  // Guards against a page that pairs one kind's prices with another kind's stats. The name and
  // prices are already written by now and stay.
  if (!tower || tower->Kind() != kind) {
    Log::Error("TowerFacts on '" + GetEntity()->Path() + "': _tower '" + _tower->Name() + "' is no tower of _towerType " +
               std::to_string(_towerType));
    return;
  }
  const TowerStats now = tower->Stats();
  Write(_reach, ReachLine(now));
  Write(_damage, DamageLine(now));
  Write(_upgrade, UpgradeLine(now, tower->StatsAfterUpgrade()));
}

}  // namespace tw::game
