#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/ui/ui_label.h"
#include "game/towers/tower_stats.h"
#include "game/towers/tower_types.h"

namespace tw::game {

// An encyclopedia page of one tower kind: its name and prices from the price book the menus
// charge by, and its reach, rate, damage and what the upgrade changes from the tower's own
// template (`_tower`), read as the tower itself reads it, so the page can never disagree with
// the game.
class TowerFacts final : public Behaviour {
  TW_BEHAVIOUR(TowerFacts)

 public:
  static void Describe(TypeBuilder<TowerFacts>& type);

  int TowerType() const { return _towerType; }
  const TemplateRef& TowerTemplate() const { return _tower; }

  // The lines of the page, also for the lint and the tests.
  static std::string PricesLine(TowerTypes kind);
  static std::string ReachLine(const TowerStats& stats);
  static std::string DamageLine(const TowerStats& stats);
  static std::string UpgradeLine(const TowerStats& now, const TowerStats& upgraded);

 protected:
  void OnCreate() override;

 private:
  int _towerType = 0;  // TowerTypes by number: 1 harpoon, 2 hatch, 3 laser pair, 4 tesla
  TemplateRef _tower;  // the kind's tower template
  Ref<UILabel> _name;
  Ref<UILabel> _prices;
  Ref<UILabel> _reach;  // range and rate
  Ref<UILabel> _damage;
  Ref<UILabel> _upgrade;  // what the upgrade changes
};

}  // namespace tw::game
