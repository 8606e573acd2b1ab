#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/ui/ui_label.h"

namespace tw::game {

// An encyclopedia page's name and prices of one tower kind, written from the price book the menus
// charge by, so the page can never disagree with the game.
class TowerFacts final : public Behaviour {
  TW_BEHAVIOUR(TowerFacts)

 public:
  static void Describe(TypeBuilder<TowerFacts>& type);

  int TowerType() const { return _towerType; }

 protected:
  void OnCreate() override;

 private:
  int _towerType = 0;  // TowerTypes by number: 1 harpoon, 2 hatch, 3 laser pair, 4 tesla
  Ref<UILabel> _name;
  Ref<UILabel> _prices;
};

}  // namespace tw::game
