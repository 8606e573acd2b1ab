/*
 * Checks that linting level data names the entity path, behaviour and field of each broken rule,
 * and reports nothing for a complete level. A test builds entities with LevelEntities, breaks them
 * in memory through Named, Drop or ControllerOf, writes them as scene JSON and only then lints,
 * since LevelData works from the files under _dir. LevelErrors reduces the findings to a set, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "engine/data/data_error.h"
#include "game/level/level_play_fixture.h"

namespace tw::game::testing {
namespace {

using Found = std::set<std::tuple<std::string, std::string, std::string>>;  // entity path, behaviour, field

// Walks one name at a time: "UI/Bar" first finds "UI" in the top list, then "Bar" among its
// children. If siblings share a name, the last one wins, as the loop does not stop at a match. The
// reference points into `entities`, so adding or erasing entries there can invalidate it.
json& Named(json& entities, const std::string& path) {
  json* list = &entities;
  json* found = nullptr;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    // After the last slash the count is huge, and substr cuts it down to the rest of the path.
    const std::string name = path.substr(start, slash - start);
    found = nullptr;
    for (json& entity : *list) {
      if (entity["name"] == name) found = &entity;
    }
    if (!found) throw std::logic_error("no entity " + path);
    if (slash == std::string::npos) return *found;
    // An entity without children gets a null here, which loops as empty, so the next round throws.
    list = &(*found)["children"];
    start = slash + 1;
  }
}

struct LintCase {
  const char* what;
  std::function<void(json&)> change;
  Found expected;
};

// GoogleTest picks this up to print the case's name instead of the struct's raw bytes.
void PrintTo(const LintCase& c, std::ostream* os) { *os << c.what; }

class LevelLintTest : public LevelPlayTest, public ::testing::WithParamInterface<LintCase> {
 protected:
  // Only what the level-play rules say; the other subsystems lint their own behaviours.
  Found LevelErrors(std::vector<DataError>* kept = nullptr) {
    LevelData data(DataCatalog({_dir}));
    Found found;
    for (const DataError& error : data.LintAll()) {
      if (error.behaviour != "GridUI" && error.behaviour != "BarPanel" && error.behaviour != "Base") continue;
      found.emplace(error.entityPath, error.behaviour, error.field);
      // The set merges findings equal in path, behaviour and field; `kept` receives each one, so
      // its size reveals repeats.
      if (kept) kept->push_back(error);
    }
    return found;
  }
};

TEST_P(LevelLintTest, NamesWhatTheLevelDataLeftOut) {
  json entities = LevelEntities({100, 200});
  GetParam().change(entities);
  WriteScene("Level1", entities);
  WriteScene("Level2", LevelEntities({100, 200}));
  std::vector<DataError> errors;
  EXPECT_EQ(LevelErrors(&errors), GetParam().expected) << GetParam().what;
  // Found carries no file name, so this is what shows that no finding came from the unchanged
  // Level2.
  for (const DataError& error : errors) EXPECT_EQ(error.file, (_dir / "scenes/Level1.json").string());
}

// `behaviour` is an index, so callers depend on the order in LevelEntities. Erasing an absent
// field does nothing: a misspelt name shows up only as a finding that fails to appear.
void Drop(json& entities, const std::string& path, std::size_t behaviour, const char* field) {
  Named(entities, path)["behaviours"][behaviour].erase(field);
}

// The complete level is the baseline: it yields no findings, so those of the other cases come from
// their change. The smoke and build panel cases name things that exist, Fish and UI/Wiki, but lack
// the Smoke and BuildMenu behaviours, so the findings are not about broken references.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelLintTest,
    ::testing::Values(LintCase{"complete", [](json&) {}, {}},
                      LintCase{"a panel of the controller",
                               [](json& e) {
                                 Drop(e, "Controller", 0, "_pauseMenu");
                                 Drop(e, "Controller", 0, "_speedyGO");
                               },
                               {{"Controller", "GridUI", "_pauseMenu"}, {"Controller", "GridUI", "_speedyGO"}}},
                      LintCase{"starting money for one of two levels",
                               [](json& e) { ControllerOf(e)["_popCap"] = {100}; },
                               {{"Controller", "GridUI", "_popCap"}}},
                      LintCase{"no level manager and no starting money",
                               [](json& e) {
                                 e.erase(
                                     std::find_if(e.begin(), e.end(), [](const json& x) { return x["name"] == "Levels"; }));
                                 // Assigning {} would store null instead of an empty array.
                                 ControllerOf(e)["_popCap"] = json::array();
                               },
                               {{"Controller", "GridUI", "_popCap"}}},
                      LintCase{"a smoke that would never go",
                               [](json& e) { ControllerOf(e)["_smokeEffectPrefab"] = "Fish"; },
                               {{"Controller", "GridUI", "_smokeEffectPrefab"}}},
                      LintCase{"a build panel without its menu",
                               [](json& e) { ControllerOf(e)["_buildMenuObject"] = "UI/Wiki"; },
                               {{"Controller", "GridUI", "_buildMenuObject"}}},
                      LintCase{"a label of the bar",
                               [](json& e) {
                                 Drop(e, "UI/Bar", 0, "_moneyText");
                                 Drop(e, "UI/Bar", 0, "_healthDisplay");
                               },
                               {{"UI/Bar", "BarPanel", "_moneyText"}, {"UI/Bar", "BarPanel", "_healthDisplay"}}},
                      LintCase{"the base's trigger area and animator",
                               [](json& e) {
                                 json& behaviours = Named(e, "Base")["behaviours"];
                                 // Takes out the CircleTrigger and the Animator, which stand
                                 // before Base in the list. The expected field is empty because
                                 // siblings are missing, not a field of Base.
                                 behaviours.erase(behaviours.begin(), behaviours.begin() + 2);
                               },
                               {{"Base", "Base", ""}}}));

// With Levels gone, the single _popCap entry is enough, so only the dropped _transition is
// reported; with two scene names, [100] would be one short.
TEST_F(LevelLintTest, ControllerWithoutALevelManagerNeedsOneEntryAndMessagesSayMustBeSet) {
  json entities = LevelEntities({100});
  entities.erase(std::find_if(entities.begin(), entities.end(), [](const json& x) { return x["name"] == "Levels"; }));
  Drop(entities, "Controller", 0, "_transition");
  WriteScene("Level1", entities);
  WriteScene("Level2", LevelEntities({100, 200}));
  std::vector<DataError> errors;
  EXPECT_EQ(LevelErrors(&errors), (Found{{"Controller", "GridUI", "_transition"}}));
  // Stops the test here otherwise, as errors[0] needs an element.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "must be set");
}

// _moneyDisplay points at Hud/Bar itself, which exists, so only the bar's other three fields are
// reported. Home has its trigger but no Animator, and that alone brings the Base finding.
TEST_F(LevelLintTest, ATemplateIsCheckedWithPathsFromItsOwnRoot) {
  WriteScene("Level1", LevelEntities({100, 200}));
  WriteScene("Level2", LevelEntities({100, 200}));
  Write("templates/Hud.json",
        json{{"name", "Hud"},
             {"children",
              {{{"name", "Bar"}, {"behaviours", {{{"type", "BarPanel"}, {"_moneyDisplay", "Hud/Bar"}}}}},
               {{"name", "Home"}, {"behaviours", {{{"type", "CircleTrigger"}}, {{"type", "Base"}}}}}}}}
            .dump());
  EXPECT_EQ(LevelErrors(), (Found{{"Hud/Bar", "BarPanel", "_moneyText"},
                                  {"Hud/Bar", "BarPanel", "_healthDisplay"},
                                  {"Hud/Bar", "BarPanel", "_healthText"},
                                  {"Hud/Home", "Base", ""}}));
}

// The build menu's own rule: each tower it copies carries the behaviour of its kind, and each
// picture array has an entry for every slot, the message saying which kind each slot stands for.
TEST_F(LevelLintTest, TheBuildMenuWantsTowersOfTheirKindAndAPictureForEverySlot) {
  json entities = LevelEntities({100, 200});
  const json images = {"UI/PausePlay", "UI/PausePlay", "UI/PausePlay", "UI/PausePlay"};
  const json sprites = {"ui/play", "ui/play", "ui/play", "ui/play"};
  // update replaces or adds just these keys, so "type" stays. Smoke is an existing template
  // without a Tower, and _priceTags is the one array with three entries instead of four.
  Named(entities, "UI/BuildPanel")["behaviours"][0].update({{"_harpoonPrefab", "Smoke"},
                                                            {"_priceTags", {"UI/PausePlay", "UI/PausePlay", "UI/PausePlay"}},
                                                            {"_towerIcons", images},
                                                            {"_enabledTowerSprites", sprites},
                                                            {"_disabledTowerSprites", sprites},
                                                            {"_enabledPriceSprites", sprites},
                                                            {"_disabledPriceSprites", sprites}});
  WriteScene("Level1", entities);
  WriteScene("Level2", LevelEntities({100, 200}));
  // Lints directly, as LevelErrors would drop BuildMenu findings.
  LevelData data(DataCatalog({_dir}));
  std::map<std::string, std::string> messages;  // field -> message, for the menu in Level1
  for (const DataError& error : data.LintAll()) {
    if (error.behaviour == "BuildMenu" && error.file == (_dir / "scenes/Level1.json").string())
      messages[error.field] = error.message;
  }
  EXPECT_EQ(messages, (std::map<std::string, std::string>{{"_harpoonPrefab",
                                                           "template 'Smoke' has no Tower on its root: the tile would not "
                                                           "know the tower's kind, and the menus "
                                                           "could neither sell nor upgrade it"},
                                                          {"_priceTags",
                                                           "expected 4 entries, one for each slot (0 Harpoon tower, 1 Hatch "
                                                           "tower, 2 Laser pair, 3 Tesla tower), got 3"}}));
}

}  // namespace
}  // namespace tw::game::testing
