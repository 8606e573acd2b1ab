#include "game/frontend/frontend_lint.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "game/frontend/help_banners.h"
#include "game/frontend/level_banner.h"
#include "game/frontend/level_manager.h"
#include "game/frontend/transition.h"

namespace tw::game {

namespace {

// The shared walk and reporting, with the two checks the front end's pictures and panels need.
struct Linter : LintContext {
  using LintContext::LintContext;

  // One set entry for each of `levels` levels.
  void RequirePictures(const Behaviour& behaviour, const char* field, std::size_t levels, const std::string& whose) const {
    const nlohmann::json pictures = LintContext::FieldValue(behaviour, field);
    if (pictures.size() < levels) {
      Error(behaviour, field,
            "expected a picture for each of the " + std::to_string(levels) + " levels of " + whose + ", got " +
                std::to_string(pictures.size()));
    }
    for (std::size_t i = 0; i < levels && i < pictures.size(); ++i) {
      if (pictures[i].is_null()) Error(behaviour, field, "entry " + std::to_string(i) + ": expected a sprite for that level, got null");
    }
  }

  void RequireSet(const Behaviour& behaviour, const char* field, const char* what) const {
    if (LintContext::FieldValue(behaviour, field).is_null()) Error(behaviour, field, std::string("expected ") + what + ", got null");
  }
};

}  // namespace

void LintLevelPictures(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const Linter lint(prototype, isScene, errors);
  const LevelManager* manager = nullptr;
  std::vector<const LevelBanner*> banners;
  lint.ForEachEntity([&](Entity& entity) {
    for (const LevelManager* found : entity.GetBehaviours<LevelManager>()) {
      if (!manager) manager = found;
      const std::size_t levels = LintContext::FieldValue(*found, "_sceneNames").size();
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
    lint.RequirePictures(*banner, "_images", LintContext::FieldValue(*manager, "_sceneNames").size(),
                         "the LevelManager at '" + lint.PathOf(*manager->GetEntity()) + "'");
  }
}

void LintTransitions(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const Linter lint(prototype, isScene, errors);
  std::vector<const Transition*> transitions;
  bool hasBanners = false;
  lint.ForEachEntity([&](Entity& entity) {
    for (const Transition* found : entity.GetBehaviours<Transition>()) {
      transitions.push_back(found);
      const nlohmann::json parts = LintContext::FieldValue(*found, "_partsOfTransition");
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
