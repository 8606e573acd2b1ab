#include "game/frontend/frontend_lint.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "game/frontend/help_banners.h"
#include "game/frontend/level_banner.h"
#include "game/frontend/level_manager.h"
#include "game/frontend/transition.h"

namespace tw::game {

namespace {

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

// The field as the trace shows it: references as paths, a missing one as null.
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

  // One set entry for each of `levels` levels.
  void RequirePictures(const Behaviour& behaviour, const char* field, std::size_t levels, const std::string& whose) {
    const nlohmann::json pictures = FieldValue(behaviour, field);
    if (pictures.size() < levels) {
      Error(behaviour, field,
            "expected a picture for each of the " + std::to_string(levels) + " levels of " + whose + ", got " +
                std::to_string(pictures.size()));
    }
    for (std::size_t i = 0; i < levels && i < pictures.size(); ++i) {
      if (pictures[i].is_null()) Error(behaviour, field, "entry " + std::to_string(i) + ": expected a sprite for that level, got null");
    }
  }

  void RequireSet(const Behaviour& behaviour, const char* field, const char* what) {
    if (FieldValue(behaviour, field).is_null()) Error(behaviour, field, std::string("expected ") + what + ", got null");
  }
};

}  // namespace

void LintLevelPictures(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  Linter lint{prototype, isScene, errors};
  const LevelManager* manager = nullptr;
  std::vector<const LevelBanner*> banners;
  ForEachEntity(*prototype.Root(), [&](Entity& entity) {
    for (const LevelManager* found : entity.GetBehaviours<LevelManager>()) {
      if (!manager) manager = found;
      const std::size_t levels = FieldValue(*found, "_sceneNames").size();
      lint.RequirePictures(*found, "_images", levels, "_sceneNames");
      lint.RequirePictures(*found, "_imagesForPause", levels, "_sceneNames");
      lint.RequireSet(*found, "_failLevelImage", "the UIImage of the game-over panel");
      lint.RequireSet(*found, "_passLevelImage", "the UIImage of the level-passed panel");
      lint.RequireSet(*found, "_pauseLevelImage", "the UIImage of the pause menu");
    }
    for (const LevelBanner* found : entity.GetBehaviours<LevelBanner>()) banners.push_back(found);
  });
  // A template's banner is checked in the scenes that place it.
  if (!isScene) return;
  for (const LevelBanner* banner : banners) {
    if (!manager) {
      lint.Error(*banner, "_images", "expected a LevelManager in the scene to say which level is running; there is none");
      continue;
    }
    lint.RequirePictures(*banner, "_images", FieldValue(*manager, "_sceneNames").size(),
                         "the LevelManager at '" + PathIn(*manager->GetEntity(), *prototype.Root(), isScene) + "'");
  }
}

void LintTransitions(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  Linter lint{prototype, isScene, errors};
  std::vector<const Transition*> transitions;
  bool hasBanners = false;
  ForEachEntity(*prototype.Root(), [&](Entity& entity) {
    for (const Transition* found : entity.GetBehaviours<Transition>()) {
      transitions.push_back(found);
      const nlohmann::json parts = FieldValue(*found, "_partsOfTransition");
      if (parts.empty()) lint.Error(*found, "_partsOfTransition", "expected the entities that cover the level, got none");
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].is_null()) lint.Error(*found, "_partsOfTransition", "entry " + std::to_string(i) + ": expected an entity, got null");
      }
    }
    for (const HelpBanners* found : entity.GetBehaviours<HelpBanners>()) {
      hasBanners = true;
      lint.RequireSet(*found, "_buildBanner", "the banner about building towers");
      lint.RequireSet(*found, "_wavesBanner", "the banner about waves");
    }
  });
  if (!isScene || hasBanners) return;
  for (const Transition* transition : transitions) {
    lint.Error(*transition, "", "a scene with a Transition needs a HelpBanners to raise the build banner when it is dismissed; there is none");
  }
}

}  // namespace tw::game
