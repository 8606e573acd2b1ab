#include "game/level/level_lint.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "engine/data/range_lint.h"
#include "engine/physics/trigger_area.h"
#include "game/enemies/smoke.h"
#include "game/frontend/frontend_lint.h"
#include "game/frontend/level_manager.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/level/bar_panel.h"
#include "game/level/base.h"
#include "game/level/grid_ui.h"

namespace tw::game {

namespace {

// Entities the level controller shows, hides or paints; without any of them a button or a panel
// of the level silently does nothing.
constexpr const char* ControllerEntities[] = {
    "_pauseMenu",  "_gameOverDisplay", "_levelPassDisplay", "_buildMenuObject", "_sellMenuObject",
    "_wikiScreen", "_transition",      "_pausePlayGO",      "_pausePlayGlowGO", "_speedyGO",
};

}  // namespace

void LintLevelControllers(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  const LevelManager* manager = nullptr;
  std::vector<const GridUI*> controllers;
  lint.ForEachEntity([&](Entity& entity) {
    if (!manager) manager = entity.GetBehaviour<LevelManager>();
    for (const GridUI* found : entity.GetBehaviours<GridUI>()) controllers.push_back(found);
  });

  const std::size_t levels = manager ? std::max<std::size_t>(LintContext::FieldValue(*manager, "_sceneNames").size(), 1) : 1;
  const std::string whose = manager ? "the " + std::to_string(levels) + " levels of the LevelManager's _sceneNames"
                                    : "at least one level";
  for (const GridUI* controller : controllers) {
    const std::size_t entries = LintContext::FieldValue(*controller, "_popCap").size();
    if (entries < levels) {
      lint.Error(*controller, "_popCap",
                 "expected starting money for " + whose + ", got " + std::to_string(entries) + " entries");
    }
    for (const char* field : ControllerEntities) lint.RequireSet(*controller, field);
    if (isScene) {
      RequireScene(lint, *controller, "", "Menu", "the level's menu buttons load");
      RequireScene(lint, *controller, "", "LevelSelect", "the level's level-select buttons load");
    }
    lint.RequireTemplateWith<Smoke>(*controller, "_smokeEffectPrefab", controller->SmokeEffectPrefab(),
                                    "the puff left where a tower goes would never drift off or go, and would pile up over the next tower");

    const Entity* build = lint.Referenced(*controller, "_buildMenuObject");
    if (build && !build->GetBehaviour<BuildMenu>()) {
      lint.Error(*controller, "_buildMenuObject", "expected an entity that carries a BuildMenu");
    }
    const Entity* sell = lint.Referenced(*controller, "_sellMenuObject");
    if (sell && !sell->GetBehaviour<DeleteMenu>()) {
      lint.Error(*controller, "_sellMenuObject", "expected an entity that carries a DeleteMenu");
    }
  }
}

void LintResourceBarsAndBases(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const BarPanel* bar : entity.GetBehaviours<BarPanel>()) {
      for (const char* field : {"_moneyDisplay", "_moneyText", "_healthDisplay", "_healthText"}) lint.RequireSet(*bar, field);
    }
    for (const Base* base : entity.GetBehaviours<Base>()) {
      RequireHitPoints(lint, *base, "_health");
      if (!entity.GetBehaviour<TriggerArea>()) {
        lint.Error(*base, "", "the base's entity must carry a trigger area (CircleTrigger or BoxTrigger) for the fish to reach it");
      }
      if (!entity.GetBehaviour<Animator>()) {
        lint.Error(*base, "", "the base's entity must carry an Animator with an int parameter \"Health\"");
      }
    }
  });
}

}  // namespace tw::game
