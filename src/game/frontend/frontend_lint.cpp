/*
 * Checks the front end's behaviours in a template or scene and reports each problem to the
 * caller's DataErrors. The Lint functions return early when the prototype has no root; otherwise
 * they walk its entities and read many fields as JSON by name, which lets them count list entries
 * and find null ones. They keep no state between calls, so their order does not matter, but the
 * scene-name checks depend on the build order that LintRules holds. Some rules apply to scenes
 * alone, because a template cannot show what will stand beside it.
 */
#include "game/frontend/frontend_lint.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "engine/data/lint_rules.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "game/frontend/fish_facts.h"
#include "game/frontend/help_banners.h"
#include "game/frontend/level_banner.h"
#include "game/frontend/level_manager.h"
#include "game/frontend/level_record_card.h"
#include "game/frontend/level_result.h"
#include "game/frontend/level_select_screen.h"
#include "game/frontend/main_menu_buttons.h"
#include "game/frontend/options_screen.h"
#include "game/frontend/star_row.h"
#include "game/frontend/story_book.h"
#include "game/frontend/tower_facts.h"
#include "game/frontend/transition.h"
#include "game/frontend/wiki_tabs_controller.h"
#include "game/towers/tower_kind.h"
#include "game/towers/tower_price_book.h"

namespace tw::game {

namespace {

// The shared walk and reporting, with the check the front end's pictures need.
struct Linter : LintContext {
  using LintContext::LintContext;

  // One set entry for each of `levels` levels.
  void RequirePictures(const Behaviour& behaviour, const char* field, std::size_t levels, const std::string& whose) const {
    const nlohmann::json pictures = LintContext::FieldValue(behaviour, field);
    // A longer list passes: for 3 levels, 5 pictures raise no error and the last 2 are not looked
    // at. A JSON null has size 0, so it is reported as too short.
    if (pictures.size() < levels) {
      Error(behaviour, field,
            "expected a picture for each of the " + std::to_string(levels) + " levels of " + whose + ", got " +
                std::to_string(pictures.size()));
    }
    // Stops at the shorter of the two lengths. With 4 levels and 2 entries, i takes 0 and 1, so a
    // short list gets one error for its length and one more for each null it holds.
    for (std::size_t i = 0; i < levels && i < pictures.size(); ++i) {
      if (pictures[i].is_null())
        Error(behaviour, field, "entry " + std::to_string(i) + ": expected a sprite for that level, got null");
    }
  }
};

}  // namespace

// Checks that a LevelManager has both sets of pictures, one picture for each scene name, and that
// a LevelBanner in a scene has as many as the manager has levels. Banners are gathered during the
// walk and checked after it, because the manager may be on an entity visited later than the
// banner.
void LintLevelPictures(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const Linter lint(prototype, isScene, errors);
  const LevelManager* manager = nullptr;
  std::vector<const LevelBanner*> banners;
  lint.ForEachEntity([&](Entity& entity) {
    for (const LevelManager* found : entity.GetBehaviours<LevelManager>()) {
      // The first manager met sets the count that the banners are held to. Further managers still
      // have their own pictures checked against their own scene names.
      if (!manager) manager = found;
      const std::size_t levels = LintContext::FieldValue(*found, "_sceneNames").size();
      lint.RequirePictures(*found, "_images", levels, "_sceneNames");
      lint.RequirePictures(*found, "_imagesForPause", levels, "_sceneNames");
    }
    for (const LevelBanner* found : entity.GetBehaviours<LevelBanner>()) banners.push_back(found);
  });
  // A template's banner is checked in the scenes that place it.
  if (!isScene) return;
  for (const LevelBanner* banner : banners) {
    // Without a manager there is no level count to compare with, so the banner gets this one error
    // and its pictures are not examined.
    if (!manager) {
      lint.Error(*banner, "_images", "expected a LevelManager in the scene to say which level is running; there is none");
      continue;
    }
    lint.RequirePictures(*banner, "_images", LintContext::FieldValue(*manager, "_sceneNames").size(),
                         "the LevelManager at '" + lint.PathOf(*manager->GetEntity()) + "'");
  }
}

// Checks a Transition's list of covering entities in templates and scenes alike, and in a scene
// also that a HelpBanners exists. The second check has to wait for the end of the walk, since the
// HelpBanners may be visited after the Transition.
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
        if (parts[i].is_null())
          lint.Error(*found, "_partsOfTransition", "entry " + std::to_string(i) + ": expected an entity, got null");
      }
    }
    if (entity.GetBehaviour<HelpBanners>()) hasBanners = true;
  });
  // In a template a missing HelpBanners proves nothing, as it may stand elsewhere in the scene
  // that places the template. One HelpBanners anywhere in the scene is enough for all its
  // transitions.
  if (!isScene || hasBanners) return;
  for (const Transition* transition : transitions) {
    lint.Error(*transition, "",
               "a scene with a Transition needs a HelpBanners to raise the build banner when it is dismissed; there is "
               "none");
  }
}

namespace {

constexpr std::size_t ShortestSceneName = 3;  // the level manager's end of the sequence

// The match is exact and case-sensitive: "menu" does not find "Menu".
bool InBuildOrder(const std::string& scene) {
  const std::vector<std::string>& order = LintRules::BuildOrder();
  return std::find(order.begin(), order.end(), scene) != order.end();
}

}  // namespace

// Reports a scene that the build order does not list. The caller passes in `how` the start of the
// sentence, such as "the start button loads", and the scene's name completes it. It takes the base
// LintContext, so callers do not need the Linter that is private to this file.
void RequireScene(const LintContext& lint, const Behaviour& behaviour, const char* field, const std::string& scene,
                  const std::string& how) {
  // An empty build order leaves nothing to compare with, so every name passes.
  if (LintRules::BuildOrder().empty() || InBuildOrder(scene)) return;
  lint.Error(behaviour, field,
             how + " the scene '" + scene + "', but build.json's build order does not list it: the game would stop there");
}

namespace {

// Looks up the names of a list field one by one. With `how` as "names", a bad second entry is
// reported as "entry 1 names the scene ...", counting from 0.
void RequireSceneList(const Linter& lint, const Behaviour& behaviour, const char* field, const char* how, bool skipShort) {
  const nlohmann::json names = LintContext::FieldValue(behaviour, field);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Passed over first because get<std::string>() throws on a JSON value of another type, such as
    // null.
    if (!names[i].is_string()) continue;
    const std::string name = names[i].get<std::string>();
    // A name of up to two characters is not looked up, while one of three is. The loop goes on
    // after a short entry, so the names behind it are still checked.
    if (skipShort && name.size() < ShortestSceneName) continue;
    RequireScene(lint, behaviour, field, name, "entry " + std::to_string(i) + " " + how);
  }
}

}  // namespace

// Checks the scenes that the front end loads against the build order. A template has only its
// lists of levels checked; a scene also has the fixed destinations of its menu, options and
// level-select buttons checked, and whether its own name is among its manager's levels.
void LintSceneNames(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root() || LintRules::BuildOrder().empty()) return;
  const Linter lint(prototype, isScene, errors);
  if (!isScene) {
    // A template's own lists of levels are checked where they are written, so that a wrong entry
    // names the template and not only every scene that places it; its other loads are checked in
    // those scenes.
    lint.ForEachEntity([&](Entity& entity) {
      for (const LevelSelectScreen* found : entity.GetBehaviours<LevelSelectScreen>())
        RequireSceneList(lint, *found, "_levels", "names", true);
      for (const LevelManager* found : entity.GetBehaviours<LevelManager>())
        RequireSceneList(lint, *found, "_sceneNames", "names", true);
    });
    return;
  }
  lint.ForEachEntity([&](Entity& entity) {
    for (const MainMenuButtons* found : entity.GetBehaviours<MainMenuButtons>()) {
      // The field is empty because these destinations are written here as constants and not read
      // from the level data. If a button is made to load another scene, the name here has to
      // change with it.
      RequireScene(lint, *found, "", "LevelSelect", "the start button loads");
      RequireScene(lint, *found, "", "Options", "the options button loads");
    }
    for (const OptionsScreen* found : entity.GetBehaviours<OptionsScreen>()) {
      RequireScene(lint, *found, "", "Menu", "the return button loads");
    }
    for (const LevelSelectScreen* found : entity.GetBehaviours<LevelSelectScreen>()) {
      RequireScene(lint, *found, "", "Menu", "the return button loads");
      RequireSceneList(lint, *found, "_levels", "names", true);
    }
    for (const LevelManager* found : entity.GetBehaviours<LevelManager>()) {
      RequireSceneList(lint, *found, "_sceneNames", "names", true);
      // The level's index comes from the scene's name: an unlisted level has no money, pictures or progress.
      const nlohmann::json names = LintContext::FieldValue(*found, "_sceneNames");
      // A scene "Reef" whose manager lists "Cove" and "Bay" is reported. JSON strings compare by
      // value with a std::string, so std::find can search the array directly.
      if (isScene && std::find(names.begin(), names.end(), prototype.Name()) == names.end()) {
        lint.Error(*found, "_sceneNames",
                   "the scene '" + prototype.Name() +
                       "' carries this LevelManager but is not among its scene names: the level would have no index, "
                       "starting money, "
                       "pictures or progress");
      }
    }
  });
}

// Checks the level-select strip, whose images are told apart by position alone: three in a row
// belong to one button. A missing or extra image therefore shifts the role of those behind it. The
// images come from LevelSelectScreen::StripImages, so the rule for which ones count is not
// repeated here.
void LintLevelSelect(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const Linter lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const LevelSelectScreen* screen : entity.GetBehaviours<LevelSelectScreen>()) {
      const std::vector<UIImage*> images = LevelSelectScreen::StripImages(entity);
      // Empty needs its own test because 0 % 3 is 0. Six images make two buttons; seven leave a
      // remainder of 1 and are reported.
      if (images.empty() || images.size() % 3 != 0) {
        lint.Error(*screen, "",
                   "the strip has " + std::to_string(images.size()) +
                       " UIImages on its entity and active descendants; expected three for each level button (its picture, "
                       "its frame, "
                       "the button's own image)");
      }
      // Visits indexes 2, 5, 8 and so on, the third image of each group; i = 5 gives 5 / 3 + 1 =
      // 2, the second button. With seven images it stops after 5, so an incomplete last group is
      // not read past its end.
      for (std::size_t i = 2; i < images.size(); i += 3) {
        if (!images[i]->GetEntity()->GetBehaviour<UIButton>()) {
          lint.Error(*screen, "",
                     "image " + std::to_string(i) + " of the strip, on '" + lint.PathOf(*images[i]->GetEntity()) +
                         "', is the third of level button " + std::to_string(i / 3 + 1) + " and should carry its UIButton");
        }
      }
      if (LintContext::FieldValue(*screen, "_levels").empty())
        lint.Error(*screen, "_levels", "expected the scene of each level button, got none");
      const float right = LintContext::FieldValue(*screen, "_minX").get<float>();
      const float left = LintContext::FieldValue(*screen, "_maxX").get<float>();
      // The names run against the sizes, as _minX holds the larger x: 0 with _maxX at -900 passes,
      // and the two swapped fail. Equal bounds pass as well.
      if (right < left) {
        lint.Error(*screen, "_minX",
                   "is the strip's right-hand bound (the largest x it may take) and _maxX its left-hand one, so expected "
                   "_minX >= _maxX, got " +
                       std::to_string(right) + " < " + std::to_string(left));
      }
    }
  });
}

// Checks the menu, encyclopedia, star, record, result and story behaviours, each kind in its own
// loop. The loops do not depend on one another, so an entity that carries several kinds gets the
// checks of them all, and an error in one does not hold back the rest.
void LintMenus(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const Linter lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const MainMenuButtons* menu : entity.GetBehaviours<MainMenuButtons>()) {
      // Hiding the group would stop the routine that shows it again.
      const Entity* group = lint.Referenced(*menu, "_buttons");
      // Climbs from the menu's own entity towards the root, so a menu on the group itself or at
      // any depth below it is found. A null group ends the loop before its first step.
      for (const Entity* up = &entity; group && up; up = up->Parent()) {
        if (up == group) {
          lint.Error(*menu, "_buttons",
                     "the group is hidden while the menu waits to show it, so it may not hold the MainMenuButtons itself");
          break;
        }
      }
    }
    for (const TowerFacts* facts : entity.GetBehaviours<TowerFacts>()) {
      // The number from the data is cast without a range test; a value that is no kind shows up
      // when the price book does not find it.
      if (!TowerPriceBook::Find(static_cast<TowerTypes>(facts->TowerType()))) {
        lint.Error(
            *facts, "_towerType",
            "expected a tower kind, 1 harpoon, 2 hatch, 3 laser pair or 4 tesla, got " + std::to_string(facts->TowerType()));
      }
      // The figures come from the tower's template: a page that shows them needs the right one.
      const bool showsFigures = !LintContext::FieldValue(*facts, "_reach").is_null() ||
                                !LintContext::FieldValue(*facts, "_damage").is_null() ||
                                !LintContext::FieldValue(*facts, "_upgrade").is_null();
      const TowerTypes kind = static_cast<TowerTypes>(facts->TowerType());
      // One set label among _reach, _damage and _upgrade is enough for the page to count as
      // showing figures. The predicate compares the kind on the template's root with _towerType,
      // so a laser pair's template on a page of type 4 does not match.
      lint.RequireTemplateCarrying(*facts, "_tower", facts->TowerTemplate(), "a tower of _towerType's kind",
                                   "the page reads its range, rate, damage and upgrade from it", !showsFigures,
                                   [kind](const Entity& root) {
                                     const TowerKind* tower = root.GetBehaviour<TowerKind>();
                                     return tower && tower->Kind() == kind;
                                   });
    }
    for (const FishFacts* facts : entity.GetBehaviours<FishFacts>()) {
      const std::vector<TemplateRef>& towers = facts->TowerTemplates();
      for (std::size_t i = 0; i < towers.size(); ++i) {
        const Entity* root = towers[i] ? towers[i]->Root() : nullptr;
        // FishFacts::UnhurtByLine passes over such an entry without a message, so the tower would
        // just be absent from the page's line. This check makes the gap visible.
        if (!root || !root->GetBehaviour<TowerKind>()) {
          lint.Error(
              *facts, "_towers",
              "entry " + std::to_string(i) + ": expected a tower template, whose hits the page weighs against the armour");
        }
      }
    }
    for (const WikiTabsController* wiki : entity.GetBehaviours<WikiTabsController>()) {
      const std::size_t tabs = LintContext::FieldValue(*wiki, "_tab").size();
      if (tabs == 0) lint.Error(*wiki, "_tab", "expected at least one tab page, got none");
      // The length of _tab is the measure for the other three lists. _tab itself is in the loop
      // for the sake of its null entries, as its length cannot differ from its own.
      for (const char* field : {"_tab", "_icon", "_selectedImage", "_deselectedImage"}) {
        const nlohmann::json entries = LintContext::FieldValue(*wiki, field);
        if (entries.size() != tabs) {
          lint.Error(*wiki, field,
                     "expected an entry for each of the " + std::to_string(tabs) + " tabs of _tab, got " +
                         std::to_string(entries.size()));
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
          if (entries[i].is_null()) lint.Error(*wiki, field, "entry " + std::to_string(i) + ": expected it set, got null");
        }
      }
      for (const EntityHandle& handle : wiki->Icons()) {
        const Entity* icon = handle.Get();
        // A handle without an entity is passed over here, since null entries of _icon have been
        // reported above.
        if (icon && !icon->GetBehaviour<UIImage>())
          lint.Error(*wiki, "_icon", "'" + lint.PathOf(*icon) + "' has no UIImage to show its tab's picture");
      }
    }
    for (const StarRow* row : entity.GetBehaviours<StarRow>()) {
      const nlohmann::json stars = LintContext::FieldValue(*row, "_stars");
      if (stars.empty()) lint.Error(*row, "_stars", "expected the star images, got none");
      for (std::size_t i = 0; i < stars.size(); ++i) {
        if (stars[i].is_null())
          lint.Error(*row, "_stars", "entry " + std::to_string(i) + ": expected a star image, got null");
      }
    }
    for (const LevelRecordCard* card : entity.GetBehaviours<LevelRecordCard>()) {
      if (card->Scene().empty()) lint.Error(*card, "_scene", "expected the scene whose records the card shows, got none");
      // The strip counts its images at its start: a record shown by then would upset its threes.
      for (const auto& [field, shown] :
           {std::pair{"_stars", card->StarsEntity()}, std::pair{"_bestWave", card->BestWaveEntity()}}) {
        // A record left active with one UIImage would turn a strip of 6 images into 7, and the
        // groups of three behind it would start one image late. A card without the entity passes.
        if (shown && shown->ActiveSelf()) {
          lint.Error(*card, field,
                     "'" + lint.PathOf(*shown) +
                         "' must start hidden (\"active\": false): the card shows it once the level-select strip has "
                         "counted its images");
        }
      }
      // The text is needed only by a card that has a _bestWave entity, so a card may leave out
      // both.
      if (!LintContext::FieldValue(*card, "_bestWave").is_null()) lint.RequireSet(*card, "_bestWaveText");
    }
    for (const LevelResult* result : entity.GetBehaviours<LevelResult>()) {
      if (!LintContext::FieldValue(*result, "_wave").is_null()) lint.RequireSet(*result, "_waveText");
    }
    for (const StoryBook* book : entity.GetBehaviours<StoryBook>()) {
      const nlohmann::json panels = LintContext::FieldValue(*book, "_panels");
      if (panels.empty()) lint.Error(*book, "_panels", "expected the story's panels, got none");
      for (std::size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].is_null()) lint.Error(*book, "_panels", "entry " + std::to_string(i) + ": expected a panel, got null");
      }
      const nlohmann::json dots = LintContext::FieldValue(*book, "_dots");
      // Dots are optional: a book without them needs neither of the two dot pictures below.
      if (dots.empty()) continue;
      // The lengths must be equal here, unlike in RequirePictures: 5 dots for 4 panels is an error
      // too.
      if (dots.size() != panels.size()) {
        lint.Error(*book, "_dots",
                   "expected a dot for each of the " + std::to_string(panels.size()) + " panels of _panels, got " +
                       std::to_string(dots.size()));
      }
      for (std::size_t i = 0; i < dots.size(); ++i) {
        if (dots[i].is_null()) lint.Error(*book, "_dots", "entry " + std::to_string(i) + ": expected a dot image, got null");
      }
      lint.RequireSet(*book, "_dotCurrent");
      lint.RequireSet(*book, "_dotOther");
    }
  });
}

}  // namespace tw::game
