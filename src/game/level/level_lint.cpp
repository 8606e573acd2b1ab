/*
 * Checks level data for the controller and base behaviours, reporting each problem as a data error
 * on the behaviour concerned. Both rules walk the prototype's entities through a lint context and
 * do nothing when it has no root. The controller rule gathers while it walks and judges
 * afterwards, because the amount of starting money it asks for depends on a level manager that may
 * come later in the walk.
 */
#include "game/level/level_lint.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "engine/physics/trigger_area.h"
#include "game/frontend/frontend_lint.h"
#include "game/frontend/level_manager.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/level/base.h"
#include "game/level/grid_ui.h"

namespace tw::game {

void LintLevelControllers(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  const LevelManager* manager = nullptr;
  std::vector<const GridUI*> controllers;
  lint.ForEachEntity([&](Entity& entity) {
    // The first LevelManager met in the walk is the one that counts.
    if (!manager) manager = entity.GetBehaviour<LevelManager>();
    for (const GridUI* found : entity.GetBehaviours<GridUI>()) controllers.push_back(found);
  });

  // Three scene names ask for three entries; an empty list, or no manager, still asks for one.
  const std::size_t levels = manager ? std::max<std::size_t>(LintContext::FieldValue(*manager, "_sceneNames").size(), 1) : 1;
  const std::string whose =
      manager ? "the " + std::to_string(levels) + " levels of the LevelManager's _sceneNames" : "at least one level";
  for (const GridUI* controller : controllers) {
    const std::size_t entries = LintContext::FieldValue(*controller, "_popCap").size();
    // Extra entries pass; only a shortage is reported.
    if (entries < levels) {
      lint.Error(*controller, "_popCap",
                 "expected starting money for " + whose + ", got " + std::to_string(entries) + " entries");
    }
    if (isScene) {
      RequireScene(lint, *controller, "", "Menu", "the level's menu buttons load");
      RequireScene(lint, *controller, "", "LevelSelect", "the level's level-select buttons load");
    }

    // Without a referenced entity there is nothing to look at, so this check adds no error.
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

void LintBases(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const Base* base : entity.GetBehaviours<Base>()) {
      // Looked up by the common TriggerArea type, so a circle and a box both satisfy the rule.
      if (!entity.GetBehaviour<TriggerArea>()) {
        lint.Error(*base, "",
                   "the base's entity must carry a trigger area (CircleTrigger or BoxTrigger) for the fish to reach it");
      }
      if (!entity.GetBehaviour<Animator>()) {
        lint.Error(*base, "", "the base's entity must carry an Animator with an int parameter \"Health\"");
      }
    }
  });
}

}  // namespace tw::game
