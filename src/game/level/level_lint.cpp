#include "game/level/level_lint.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/physics/trigger_area.h"
#include "game/frontend/level_manager.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/level/bar_panel.h"
#include "game/level/base.h"
#include "game/level/grid_ui.h"

namespace tw::game {

namespace {

constexpr const char* MustBeSet = "must be set";

// Every entity of the tree, parents before children. A scene's root only stands for the scene.
void ForEachEntity(Entity& entity, const std::function<void(Entity&)>& visit) {
  visit(entity);
  for (Entity* child : entity.Children()) ForEachEntity(*child, visit);
}

// As the loader names entities: from the scene's roots, or from a template's own root.
std::string PathIn(const Entity& entity, const Entity& root, bool isScene) {
  std::string path = entity.Name();
  for (const Entity* up = entity.Parent(); up && !(isScene && up == &root); up = up->Parent()) {
    path = up->Name() + "/" + path;
  }
  return path;
}

// The field as the trace shows it: references as paths from the file's top, a missing one as null.
nlohmann::json FieldValue(const Behaviour& behaviour, std::string_view name) {
  const FieldInfo* field = behaviour.Type().FindField(name);
  return field ? field->dump(behaviour) : nlohmann::json();
}

struct Linter {
  const Template& prototype;
  bool isScene;
  DataErrors& errors;

  void Error(const Behaviour& behaviour, std::string field, std::string message) {
    errors.push_back(DataError{prototype.File(), PathIn(*behaviour.GetEntity(), *prototype.Root(), isScene),
                               behaviour.Type().Name(), std::move(field), std::move(message)});
  }

  bool RequireSet(const Behaviour& behaviour, const char* field) {
    if (!FieldValue(behaviour, field).is_null()) return true;
    Error(behaviour, field, MustBeSet);
    return false;
  }

  // The entity a set reference names. References reach only entities of the same file, and the
  // dump writes them from the top of the file's tree, whose own name comes first.
  Entity* Referenced(const Behaviour& behaviour, const char* field) const {
    const nlohmann::json path = FieldValue(behaviour, field);
    if (!path.is_string()) return nullptr;
    const std::string text = path.get<std::string>();
    Entity* top = prototype.Root();
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return text == top->Name() ? top : nullptr;
    return top->FindChild(std::string_view(text).substr(slash + 1));
  }
};

// Entities the level controller shows, hides or paints; without any of them a button or a panel
// of the level silently does nothing.
constexpr const char* ControllerEntities[] = {
    "_pauseMenu",  "_gameOverDisplay", "_levelPassDisplay", "_buildMenuObject", "_sellMenuObject",
    "_wikiScreen", "_transition",      "_pausePlayGO",      "_pausePlayGlowGO", "_speedyGO",
};

}  // namespace

void LintLevelControllers(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  Linter lint{prototype, isScene, errors};
  const LevelManager* manager = nullptr;
  std::vector<const GridUI*> controllers;
  ForEachEntity(*prototype.Root(), [&](Entity& entity) {
    if (!manager) manager = entity.GetBehaviour<LevelManager>();
    for (const GridUI* found : entity.GetBehaviours<GridUI>()) controllers.push_back(found);
  });

  const std::size_t levels = manager ? std::max<std::size_t>(FieldValue(*manager, "_sceneNames").size(), 1) : 1;
  const std::string whose = manager ? "the " + std::to_string(levels) + " levels of the LevelManager's _sceneNames"
                                    : "at least one level";
  for (const GridUI* controller : controllers) {
    const std::size_t entries = FieldValue(*controller, "_popCap").size();
    if (entries < levels) {
      lint.Error(*controller, "_popCap",
                 "expected starting money for " + whose + ", got " + std::to_string(entries) + " entries");
    }
    for (const char* field : ControllerEntities) lint.RequireSet(*controller, field);
    lint.RequireSet(*controller, "_smokeEffectPrefab");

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
  Linter lint{prototype, isScene, errors};
  ForEachEntity(*prototype.Root(), [&](Entity& entity) {
    for (const BarPanel* bar : entity.GetBehaviours<BarPanel>()) {
      for (const char* field : {"_moneyDisplay", "_moneyText", "_healthDisplay", "_healthText"}) lint.RequireSet(*bar, field);
    }
    for (const Base* base : entity.GetBehaviours<Base>()) {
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
