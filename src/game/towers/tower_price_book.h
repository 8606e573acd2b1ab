#pragma once

#include <span>
#include <string_view>

#include "game/towers/tower_types.h"

namespace tw::game {

// What one tower kind costs, pays back and is called.
struct TowerPrice {
  TowerTypes kind;
  int buildPrice;    // also the least money with which the build menu offers it; a laser pair's is for both towers
  int upgradePrice;  // once per tower, both towers of a laser pair for one price
  int refund;        // half the build price, upgraded or not: an upgrade is not paid back
  int buildSlot;     // the kind's entry in the build menu's picture arrays
  int sellSlot;      // the kind's entry in the sell menu's picture arrays; laser and tesla share one
  std::string_view displayName;
  std::string_view behaviour;  // the behaviour type whose towers are of this kind, as the lint names it
};

// The one table of the four tower kinds, read by everything that builds, sells, upgrades or
// describes a tower, and by the lint that sizes the menus' arrays.
class TowerPriceBook {
 public:
  // The four kinds, in the order of their build-menu slots.
  static std::span<const TowerPrice> All();
  // Null for Empty and Unknown, which are neither priced nor upgraded.
  static const TowerPrice* Find(TowerTypes kind);
  // One of the four tower kinds; anything else is a programming error.
  static const TowerPrice& Of(TowerTypes kind);
  // The least build price: with less money nothing more can be built.
  static int CheapestBuildPrice();
  static int BuildSlots();
  static int SellSlots();
};

}  // namespace tw::game
