#pragma once

namespace tw::game {

// The level's money as the game spends and earns it. The amount itself stays on the resource bar
// (BarPanel::Money), which shows it and pulses on every change; everything that pays or is paid
// goes through here, so the arithmetic and the one rule of affording live in one place.
class Purse {
 public:
  static int Balance();
  // A purchase is offered only while the money covers its price; nothing else limits building.
  static bool CanAfford(int price);
  // Charged as the purchase is made; the menus offered it only when it was affordable.
  static void Spend(int price);
  static void Earn(int amount);
  // The level's starting money, as the level starts.
  static void StartWith(int money);
};

}  // namespace tw::game
