#pragma once

namespace tw::game {

// The level's money as the game spends and earns it. Everything that pays or is paid goes through
// here, so the arithmetic and the one rule of affording live in one place. The amount itself is
// kept by the level's resource bar (BarPanel::Money), which shows it and pulses on every change;
// the bar stands above every folder that pays, so it hands the purse its keeper as it loads.
class Purse {
 public:
  // Where the amount is kept: reads it, and stores and shows a new one.
  struct Keeper {
    int (*money)() = nullptr;
    void (*setMoney)(int money) = nullptr;
  };
  static void KeptBy(Keeper keeper);

  static int Balance();
  // A purchase is offered only while the money covers its price; nothing else limits building.
  static bool CanAfford(int price);
  // Charged as the purchase is made; the menus offered it only when it was affordable.
  static void Spend(int price);
  static void Earn(int amount);
  // The level's starting money, as the level starts.
  static void StartWith(int money);

 private:
  static void Set(int money);
};

}  // namespace tw::game
