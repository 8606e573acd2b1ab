#include "game/shared/purse.h"

#include <string>

#include "engine/core/log.h"

namespace tw::game {

namespace {
Purse::Keeper keeper;
}  // namespace

void Purse::KeptBy(Keeper kept) { keeper = kept; }

int Purse::Balance() { return keeper.money ? keeper.money() : 0; }

bool Purse::CanAfford(int price) { return Balance() >= price; }

void Purse::Spend(int price) { Set(Balance() - price); }

void Purse::Earn(int amount) { Set(Balance() + amount); }

void Purse::StartWith(int money) { Set(money); }

// Without a keeper there is nowhere to keep the money: say so rather than drop it quietly.
void Purse::Set(int money) {
  if (keeper.setMoney) {
    keeper.setMoney(money);
  } else {
    Log::Error("Purse: nothing keeps the money (" + std::to_string(money) + ")");
  }
}

}  // namespace tw::game
