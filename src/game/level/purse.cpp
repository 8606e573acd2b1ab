/*
 * Each call reads or writes BarPanel's money directly, so no second balance is kept here that
 * could drift from it.
 */
#include "game/level/purse.h"

#include "game/level/bar_panel.h"

namespace tw::game {

int Purse::Balance() { return BarPanel::Money(); }

bool Purse::CanAfford(int price) { return Balance() >= price; }

void Purse::Spend(int price) { BarPanel::SetMoney(Balance() - price); }

void Purse::Earn(int amount) { BarPanel::SetMoney(Balance() + amount); }

void Purse::StartWith(int money) { BarPanel::SetMoney(money); }

}  // namespace tw::game
