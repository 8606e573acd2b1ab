#include "game/frontend/tower_facts.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "game/towers/tower_price_book.h"

namespace tw::game {

void TowerFacts::Describe(TypeBuilder<TowerFacts>& type) {
  type.Field("_towerType", &TowerFacts::_towerType);
  type.Field("_name", &TowerFacts::_name, Required{"the label of the tower's name"});
  type.Field("_prices", &TowerFacts::_prices);
}

void TowerFacts::OnCreate() {
  const TowerPrice* price = TowerPriceBook::Find(static_cast<TowerTypes>(_towerType));
  if (!price) {
    Log::Error("TowerFacts on '" + GetEntity()->Path() + "': _towerType " + std::to_string(_towerType) +
               " is no tower kind (1 harpoon, 2 hatch, 3 laser pair, 4 tesla)");
    return;
  }
  if (UILabel* name = _name.Get()) name->SetText(std::string(price->displayName));
  if (UILabel* prices = _prices.Get()) {
    prices->SetText("Costs " + std::to_string(price->buildPrice) + " to build, " + std::to_string(price->upgradePrice) +
                    " to upgrade; sells for " + std::to_string(price->refund));
  }
}

}  // namespace tw::game
