#include "game/grid/grid_lint.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/grid/grid.h"
#include "game/grid/tower_kind.h"
#include "game/grid/tower_price_book.h"
#include "game/towers/tower.h"

namespace tw::game {

namespace {

// What a menu's slot stands for, as the price book names its kinds: "0 Harpoon tower".
std::string SlotNames(int TowerPrice::*slot) {
  std::string names;
  int named = -1;
  for (const TowerPrice& price : TowerPriceBook::All()) {
    const int at = price.*slot;
    if (at == named) {
      names += " and " + std::string(price.displayName);
      continue;
    }
    names += (names.empty() ? "" : ", ") + std::to_string(at) + " " + std::string(price.displayName);
    named = at;
  }
  return names;
}

// An array the menu indexes by slot: one set entry for each.
void RequireSlots(const LintContext& lint, const Behaviour& menu, const char* field, int slots, int TowerPrice::*slot) {
  const nlohmann::json value = LintContext::FieldValue(menu, field);
  const std::size_t entries = value.is_array() ? value.size() : 0;
  const auto wanted = static_cast<std::size_t>(slots);
  if (entries < wanted) {
    lint.Error(menu, field,
               "expected " + std::to_string(slots) + " entries, one for each slot (" + SlotNames(slot) + "), got " +
                   std::to_string(entries));
  }
  for (std::size_t i = 0; i < entries && i < wanted; ++i) {
    if (value[i].is_null()) lint.Error(menu, field, "entry " + std::to_string(i) + " must be set");
  }
}

}  // namespace

void LintTiles(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const Grid* tile : entity.GetBehaviours<Grid>()) {
      lint.RequireSet(*tile, "_mySprite");
      const auto& partners = tile->PairedGrids();
      for (std::size_t i = 0; i < partners.size(); ++i) {
        const Entity* partner = partners[i].Get();
        if (!partner) {
          lint.Error(*tile, "_pairedGrid", "entry " + std::to_string(i) + " must be set to a tile");
        } else if (!partner->GetBehaviour<Grid>()) {
          lint.Error(*tile, "_pairedGrid",
                     "entry " + std::to_string(i) + ": expected an entity that carries a Grid, but '" + lint.PathOf(*partner) +
                         "' has none");
        }
      }
    }
  });
}

void LintTileMenus(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const BuildMenu* menu : entity.GetBehaviours<BuildMenu>()) {
      for (const char* field : {"_priceTags", "_towerIcons", "_enabledTowerSprites", "_disabledTowerSprites",
                                "_enabledPriceSprites", "_disabledPriceSprites"}) {
        RequireSlots(lint, *menu, field, TowerPriceBook::BuildSlots(), &TowerPrice::buildSlot);
      }
      menu->ForEachTowerTemplate([&](const char* field, const TemplateRef& source) {
        const std::string name = field;
        // A kind without its tower is never offered, so each may be left unset.
        constexpr const char* why = "the tile would not know the tower's kind, and the menus could neither sell nor upgrade it";
        if (name == "_harpoonPrefab") lint.RequireTemplateWith<Tower>(*menu, field, source, why, true);
        if (name == "_hatchPrefab") lint.RequireTemplateWith<HatchTowerKind>(*menu, field, source, why, true, "HatchTower");
        if (name == "_laserPrefab") lint.RequireTemplateWith<PairedTowerKind>(*menu, field, source, why, true, "PairedTower");
        if (name == "_teslaPrefab") lint.RequireTemplateWith<TeslaTowerKind>(*menu, field, source, why, true, "TeslaTower");
      });
    }
    for (const DeleteMenu* menu : entity.GetBehaviours<DeleteMenu>()) {
      for (const char* field : {"_sellSprite", "_upgradeEnabled", "_upgradeDisabled"}) {
        RequireSlots(lint, *menu, field, TowerPriceBook::SellSlots(), &TowerPrice::sellSlot);
      }
    }
  });
}

}  // namespace tw::game
