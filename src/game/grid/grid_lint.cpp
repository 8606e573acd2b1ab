/*
 * Walks the entities of one template and adds an error for each tile or tile menu whose data
 * breaks a rule the game relies on. The two entry points stand alone: one covers tiles, the other
 * the menus' arrays and tower templates. For a scene, the tile pass first flattens the routes into
 * straight legs, then measures tiles and the squares beside them against those legs. Legs point at
 * entities of the template, so they must not outlive it.
 */
#include "game/grid/grid_lint.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "game/enemies/route.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/grid/grid.h"
#include "game/towers/paired_tower.h"
#include "game/towers/tower_kind.h"
#include "game/towers/tower_price_book.h"

namespace tw::game {

namespace {

// A laser pair fires along the row or the column of its two tiles.
void LintLaserPartners(const LintContext& lint, const Grid& tile) {
  const Vec3 at = tile.GetEntity()->WorldPosition();
  for (const EntityHandle& handle : tile.PairedGrids()) {
    const Entity* partner = handle.Get();
    // An unset partner is passed over here because LintTiles reports it by its entry number.
    if (!partner) continue;
    const Vec3 other = partner->WorldPosition();
    // One tolerance serves both axes, and one match is enough: a tile at (2, 3) and a partner at
    // (2, -1) differ by 0 in x, so they share a column.
    const bool column = std::fabs(other.x - at.x) < PairedTower::SameColumn;
    const bool row = std::fabs(other.y - at.y) < PairedTower::SameColumn;
    if (!column && !row) {
      lint.Error(tile, "_pairedGrid",
                 "partner '" + lint.PathOf(*partner) +
                     "' lies in neither the row nor the column of this tile: a laser pair fires straight along one of them");
    }
  }
}

// What a menu's slot stands for, as the price book names its kinds: "0 Harpoon tower".
std::string SlotNames(int TowerPrice::*slot) {
  std::string names;
  int named = -1;
  for (const TowerPrice& price : TowerPriceBook::All()) {
    const int at = price.*slot;
    // Only neighbours in the price book are joined: slots 0, 1, 1 read "0 A, 1 B and C", while a
    // slot that comes back after another is listed afresh.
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
  // A field that is no array counts as having no entries, so it is reported as too short.
  const std::size_t entries = value.is_array() ? value.size() : 0;
  const auto wanted = static_cast<std::size_t>(slots);
  if (entries < wanted) {
    lint.Error(menu, field,
               "expected " + std::to_string(slots) + " entries, one for each slot (" + SlotNames(slot) + "), got " +
                   std::to_string(entries));
  }
  // Present entries are checked even when the array is short: three entries for four slots, one of
  // them null, give two errors. Entries past the last slot are ignored.
  for (std::size_t i = 0; i < entries && i < wanted; ++i) {
    if (value[i].is_null()) lint.Error(menu, field, "entry " + std::to_string(i) + " must be set");
  }
}

// One straight leg of a route, between two waypoints.
struct Leg {
  Vec2 from, to;
  const Entity* route;
};

std::vector<Leg> RouteLegs(const LintContext& lint) {
  std::vector<Leg> legs;
  lint.ForEachEntity([&](Entity& entity) {
    for (const Route* route : entity.GetBehaviours<Route>()) {
      const std::vector<EntityHandle>& waypoints = route->Waypoints();
      // Writing i + 1 < size() keeps an empty route from wrapping below zero. An unset waypoint
      // drops both legs that touch it: of four waypoints with the second unset, only the leg from
      // third to fourth remains.
      for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
        const Entity* a = waypoints[i].Get();
        const Entity* b = waypoints[i + 1].Get();
        if (a && b) legs.push_back(Leg{a->WorldPosition().XY(), b->WorldPosition().XY(), &entity});
      }
    }
  });
  return legs;
}

float DistanceToLeg(Vec2 p, const Leg& leg) {
  const Vec2 d = leg.to - leg.from, q = p - leg.from;
  const float length = d.x * d.x + d.y * d.y;
  // Here length is the squared length, so t is the share of the leg at which p's nearest point
  // lies, clamped to the two ends. For the leg (0, 0) to (4, 0) and p = (5, 1), 20 / 16 clamps to
  // 1, which leaves the offset (1, 1) and a distance of about 1.41. A leg of no length would
  // divide by zero; t = 0 measures to its start instead.
  const float t = length > 0 ? std::clamp((q.x * d.x + q.y * d.y) / length, 0.0f, 1.0f) : 0.0f;
  const Vec2 off = q - d * t;
  return std::sqrt(off.x * off.x + off.y * off.y);
}

// The leg whose channel covers the square centred on p, if any: a tile is one unit wide, so a
// leg that passes within half a unit of its centre crosses it.
const Leg* LegThrough(Vec2 p, const std::vector<Leg>& legs) {
  constexpr float HalfTile = 0.45f;  // a little under half, so a leg along a tile's edge is beside it
  for (const Leg& leg : legs) {
    // The first leg close enough wins, not the nearest. The pointer leads into the caller's
    // vector, so that must stay alive and unchanged while it is used.
    if (DistanceToLeg(p, leg) < HalfTile) return &leg;
  }
  return nullptr;
}

std::string Shown(Vec2 p) {
  // A stream prints 1.5 as it is, where std::to_string would give 1.500000.
  std::ostringstream text;
  text << "(" << p.x << ", " << p.y << ")";
  return text.str();
}

// Where a tile stands against the routes: never on one, and a road on each side it says has one.
void LintTileAgainstRoutes(const LintContext& lint, const Grid& tile, const std::vector<Leg>& legs) {
  const Vec2 at = tile.GetEntity()->WorldPosition().XY();
  if (const Leg* leg = LegThrough(at, legs)) {
    lint.Error(tile, "",
               "the tile at " + Shown(at) + " stands on the route '" + lint.PathOf(*leg->route) + "' (its leg from " +
                   Shown(leg->from) + " to " + Shown(leg->to) +
                   "): fish would swim under its tower; tiles go beside the channel");
    // A tile on a route gets this one error; its road flags are not checked as well.
    return;
  }
  static const struct {
    const char* field;
    // Each step is one tile width, to the centre of the neighbouring square, with north towards
    // larger y.
    Vec2 step;
    const char* side;
  } sides[] = {{"_roadNorth", {0, 1}, "north"},
               {"_roadEast", {1, 0}, "east"},
               {"_roadSouth", {0, -1}, "south"},
               {"_roadWest", {-1, 0}, "west"}};
  for (const auto& side : sides) {
    const nlohmann::json flag = LintContext::FieldValue(tile, side.field);
    // Only flags that are set are tested, so a route beside an unflagged side goes unreported.
    if (!flag.is_boolean() || !flag.get<bool>()) continue;
    const Vec2 beside = at + side.step;
    // For a tile at (2, 3) with _roadEast set, the square is (3, 3): a vertical leg at x = 3.4
    // passes it at 0.4 and counts, one at x = 3.5 does not.
    if (!LegThrough(beside, legs)) {
      lint.Error(tile, side.field,
                 std::string("says the channel runs ") + side.side + " of the tile, but no route crosses " + Shown(beside) +
                     ": a hatch tower here would send its hatches onto dry land");
    }
  }
}

}  // namespace

void LintTiles(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  // Only a scene has its routes and its tiles together.
  const std::vector<Leg> legs = isScene ? RouteLegs(lint) : std::vector<Leg>{};
  lint.ForEachEntity([&](Entity& entity) {
    for (const Grid* tile : entity.GetBehaviours<Grid>()) {
      if (isScene) LintLaserPartners(lint, *tile);
      // Without any leg, every road flag would be reported, so a scene that yields none skips this
      // check.
      if (!legs.empty()) LintTileAgainstRoutes(lint, *tile, legs);
      const auto& partners = tile->PairedGrids();
      for (std::size_t i = 0; i < partners.size(); ++i) {
        const Entity* partner = partners[i].Get();
        if (!partner) {
          lint.Error(*tile, "_pairedGrid", "entry " + std::to_string(i) + " must be set to a tile");
        } else if (!partner->GetBehaviour<Grid>()) {
          lint.Error(*tile, "_pairedGrid",
                     "entry " + std::to_string(i) + ": expected an entity that carries a Grid, but '" +
                         lint.PathOf(*partner) + "' has none");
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
        // The member pointer picks which slot numbering the error text lists; it must match the
        // slot count passed beside it.
        RequireSlots(lint, *menu, field, TowerPriceBook::BuildSlots(), &TowerPrice::buildSlot);
      }
      menu->ForEachTowerTemplate([&](const char* field, const TemplateRef& source, TowerTypes kind) {
        // A kind without its tower is never offered, so each may be left unset.
        constexpr const char* why =
            "the tile would not know the tower's kind, and the menus could neither sell nor upgrade it";
        lint.RequireTemplateCarrying(*menu, field, source, TowerPriceBook::Of(kind).behaviour, why, true,
                                     [kind](const Entity& root) {
                                       // Carrying the behaviour is not enough: the root's
                                       // TowerKind must also report the kind this field stands
                                       // for, so a tower put into another kind's field is caught.
                                       const TowerKind* tower = root.GetBehaviour<TowerKind>();
                                       return tower && tower->Kind() == kind;
                                     });
      });
    }
    for (const DeleteMenu* menu : entity.GetBehaviours<DeleteMenu>()) {
      for (const char* field : {"_sellSprite", "_upgradeEnabled", "_upgradeDisabled"}) {
        // These arrays follow the sell slots, which are numbered apart from the build slots above.
        RequireSlots(lint, *menu, field, TowerPriceBook::SellSlots(), &TowerPrice::sellSlot);
      }
    }
  });
}

}  // namespace tw::game
