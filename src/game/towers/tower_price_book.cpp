/*
 * Answers every price question from one constant table that lookups scan from the front. Find
 * reports a kind without a row as null, and Of turns that null into an abort. The other functions
 * work their answers out from the rows, so a changed price or slot needs no second edit here,
 * while a new row must also raise the array's size of 4.
 */
#include "game/towers/tower_price_book.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tw::game {

namespace {
constexpr std::array<TowerPrice, 4> Prices = {{
    {TowerTypes::HarpoonTower, 60, 60, 30, 0, 0, "Harpoon tower", "Tower"},
    {TowerTypes::HatchTower, 80, 80, 40, 1, 1, "Hatch tower", "HatchTower"},
    {TowerTypes::LaserTower, 120, 120, 60, 2, 2, "Laser pair", "PairedTower"},
    {TowerTypes::TeslaTower, 120, 120, 60, 3, 2, "Tesla tower", "TeslaTower"},
}};
}  // namespace

std::span<const TowerPrice> TowerPriceBook::All() { return Prices; }

const TowerPrice* TowerPriceBook::Find(TowerTypes kind) {
  for (const TowerPrice& price : Prices) {
    if (price.kind == kind) return &price;
  }
  return nullptr;
}

const TowerPrice& TowerPriceBook::Of(TowerTypes kind) {
  const TowerPrice* price = Find(kind);
  if (!price) std::abort();  // only the four tower kinds are asked for by name
  return *price;
}

int TowerPriceBook::CheapestBuildPrice() {
  return std::min_element(Prices.begin(), Prices.end(),
                          [](const TowerPrice& a, const TowerPrice& b) { return a.buildPrice < b.buildPrice; })
      ->buildPrice;
}

// Slots count from 0, so the highest plus one is the number needed: 3 + 1 = 4.
int TowerPriceBook::BuildSlots() {
  int slots = 0;
  for (const TowerPrice& price : Prices) slots = std::max(slots, price.buildSlot + 1);
  return slots;
}

// Two rows share slot 2, so four kinds need only 3 slots.
int TowerPriceBook::SellSlots() {
  int slots = 0;
  for (const TowerPrice& price : Prices) slots = std::max(slots, price.sellSlot + 1);
  return slots;
}

}  // namespace tw::game
