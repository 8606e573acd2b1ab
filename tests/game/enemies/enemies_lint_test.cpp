/*
 * Checks the lint rules for routes, fish, waves and wave counters by writing level and template
 * files, linting the whole data directory and comparing the errors found. The case table starts
 * from a complete level, applies one change to its json and expects an exact set of entity,
 * behaviour and field. The set merges errors that agree in all three, so tests that care about the
 * file, the wording or the number of errors also take the full list. Files must be written before
 * EnemyErrors runs, since each call reads the directory anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

#include "engine/data/data_error.h"
#include "engine/data/level_data.h"
#include "game/enemies/enemies_level_fixture.h"

namespace tw::game::testing {
namespace {

using Found = std::set<std::tuple<std::string, std::string, std::string>>;  // entity path, behaviour, field

// Returns a reference into the array, so callers change the level in place. An unknown name
// throws, so a misspelt case fails instead of linting an unchanged level.
json& Named(json& entities, const std::string& name) {
  for (json& entity : entities) {
    if (entity["name"] == name) return entity;
  }
  throw std::logic_error("no entity " + name);
}

// Looks only among the direct children of the parent, not deeper.
json& Child(json& entities, const std::string& parent, const std::string& name) {
  return Named(Named(entities, parent)["children"], name);
}

struct LintCase {
  const char* what;
  // Edits the complete level in place before it is written as Level1.
  std::function<void(json&)> change;
  Found expected;
};

void PrintTo(const LintCase& c, std::ostream* os) { *os << c.what; }

class EnemiesLintTest : public EnemiesTest {
 protected:
  void SetUp() override {
    EnemiesTest::SetUp();
    // A second, correct level is linted along with Level1 in each test, so rules that wrongly
    // complain about sound data show up too.
    WriteScene("Level2", EnemyLevel({WaveOf({"Sardine"})}));
  }

  // Only what the enemies' rules say; the other subsystems lint their own behaviours.
  Found EnemyErrors(std::vector<DataError>* kept = nullptr) {
    LevelData data(DataCatalog({_dir}));
    Found found;
    for (const DataError& error : data.LintAll()) {
      static const std::set<std::string> ours{"Route", "Enemy", "Wave", "WaveCounter"};
      // A repeated behaviour is named with a number, as in Wave#2. Cutting at '#' leaves Wave;
      // without a '#', find gives npos and substr keeps the whole name.
      if (!ours.contains(error.behaviour.substr(0, error.behaviour.find('#')))) continue;
      found.emplace(error.entityPath, error.behaviour, error.field);
      // The list keeps errors that the set merges, such as two about the same behaviour with an
      // empty field.
      if (kept) kept->push_back(error);
    }
    return found;
  }
};

class EnemiesLintCaseTest : public EnemiesLintTest, public ::testing::WithParamInterface<LintCase> {};

TEST_P(EnemiesLintCaseTest, NamesTheFileEntityBehaviourAndField) {
  // Far asks for route 2 while the counter lists only 0 and 1. The template alone is no error, as
  // the complete case shows; it becomes one when a wave or counter names it.
  WriteFish("Far", {{"_usesRoute", 2}});
  json entities = EnemyLevel({WaveOf({"Sardine"})});
  GetParam().change(entities);
  WriteScene("Level1", entities);
  std::vector<DataError> errors;
  EXPECT_EQ(EnemyErrors(&errors), GetParam().expected) << GetParam().what;
  // The set does not hold the file, so an error from Level2 with the same names would go unnoticed
  // without this check.
  for (const DataError& error : errors) EXPECT_EQ(error.file, (_dir / "scenes/Level1.json").string()) << error.Format();
}

void SetWaypoints(json& e, const char* route, json waypoints) {
  // The Route is the first behaviour of both Lane and Line.
  Named(e, route)["behaviours"][0]["_waypoints"] = std::move(waypoints);
}
// Lane's C normally stands at y 3, beyond the base. The cases pull it back to y -1 and -0.5, and
// both are refused: a route that only gets to the base with its last point is not enough.
void MoveTo(json& e, const char* route, const char* point, float x, float y) { Child(e, route, point)["position"] = {x, y}; }
void SetWaves(json& e, std::vector<json> waves) {
  json& behaviours = Named(e, "Waves")["behaviours"];
  // Element 0 is the WaveCounter. It is copied into a new array before the old one is replaced,
  // which drops the old waves and keeps the counter first.
  behaviours = json::array({behaviours[0]});
  for (json& wave : waves) behaviours.push_back(std::move(wave));
}
// Lane passes the base along x 8. A box of side 1 turned by 45 degrees reaches 0.71 to the side,
// so from 8.6 its corner is at 7.89 and the route crosses it, while from 9.2 it is at 8.49 and the
// route misses.
void BoxBase(json& e, float x, float rotation) {
  json& base = Named(e, "Base");
  base["behaviours"][0] = {{"type", "BoxTrigger"}, {"_size", {1, 1}}};
  base["position"] = {x, 0};
  base["rotation"] = rotation;
}

void MakeEndless(json& e, json templates) {
  SetWaves(e, {});
  // This reference is taken after SetWaves, which replaces the whole behaviours array; an earlier
  // one would dangle.
  json& counter = Named(e, "Waves")["behaviours"][0];
  counter["_endless"] = true;
  const char* fields[] = {"_enemy1", "_enemy2", "_enemy3", "_enemy4", "_boss"};
  // Templates are matched to the fields by position, with the boss last. A null entry leaves its
  // field unset.
  for (int i = 0; i < 5; ++i) counter[fields[i]] = templates[i];
}

const Found LaneWaypoints{{"Lane", "Route", "_waypoints"}};
const Found WaveEnemies{{"Waves", "Wave", "_enemies"}};

// The first case changes nothing and expects nothing, which shows that errors in the others come
// from their change. An empty field name in an expected entry means the error concerns the
// behaviour as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemiesLintCaseTest,
    ::testing::Values(
        LintCase{"complete", [](json&) {}, {}},
        LintCase{"a route of one waypoint", [](json& e) { SetWaypoints(e, "Lane", {"Lane/A"}); }, LaneWaypoints},
        LintCase{"a waypoint left empty",
                 [](json& e) {
                   // The null becomes an unset entry between two good ones.
                   SetWaypoints(e, "Lane", {"Lane/A", nullptr, "Lane/C"});
                 },
                 LaneWaypoints},
        LintCase{"two waypoints in one place",
                 [](json& e) {
                   // A twice in a row makes a leg of no length, although enough distinct waypoints
                   // remain.
                   SetWaypoints(e, "Lane", {"Lane/A", "Lane/A", "Lane/B", "Lane/C"});
                 },
                 LaneWaypoints},
        LintCase{"a route that stops short of the base", [](json& e) { MoveTo(e, "Lane", "C", 8, -1); }, LaneWaypoints},
        LintCase{"a route that reaches the base only at its end", [](json& e) { MoveTo(e, "Lane", "C", 8, -0.5f); },
                 LaneWaypoints},
        LintCase{"a turned box base the route crosses", [](json& e) { BoxBase(e, 8.6f, 45); }, {}},
        LintCase{"a turned box base the route misses", [](json& e) { BoxBase(e, 9.2f, 45); }, LaneWaypoints},
        LintCase{"a fish on a route the counter does not have",
                 [](json& e) {
                   // Sardine is sound, so the error can only come from the second entry.
                   SetWaves(e, {WaveOf({"Sardine", "Far"})});
                 },
                 WaveEnemies},
        // The second Wave of the counter is named as the dump names it.
        LintCase{"a wave without enemies",
                 [](json& e) {
                   SetWaves(e, {WaveOf({"Sardine"}), WaveOf({})});
                 },
                 {{"Waves", "Wave#2", "_enemies"}}},
        LintCase{"a wave entry that is no fish", [](json& e) { SetWaves(e, {WaveOf({"Splash"})}); }, WaveEnemies},
        LintCase{"a wave with a negative pause and a negative reward",
                 [](json& e) {
                   // The second wave has zero for both values and must pass; if zero were refused,
                   // Wave#2 would appear in the result.
                   SetWaves(e, {WaveOf({"Sardine"}, -1, -30), WaveOf({"Sardine"}, 0, 0)});
                 },
                 {{"Waves", "Wave", "_spawnInterval"}, {"Waves", "Wave", "_moneyReward"}}},
        LintCase{"a scripted counter without waves", [](json& e) { SetWaves(e, {}); }, {{"Waves", "WaveCounter", ""}}},
        LintCase{"an endless counter with its five templates and no waves",
                 [](json& e) {
                   // Without waves this is complete, unlike the scripted counter in the case
                   // before.
                   MakeEndless(e, {"Sardine", "Sardine", "Sardine", "Sardine", "Sardine"});
                 },
                 {}},
        LintCase{
            "an endless counter with a template unset, one that is no fish and one on a missing route",
            [](json& e) {
              // In field order: _enemy2 is unset, _enemy4 is an effect and not a fish, and _boss
              // asks for a missing route. The sardines in _enemy1 and _enemy3 bring no error.
              MakeEndless(e, {"Sardine", nullptr, "Sardine", "Splash", "Far"});
            },
            {{"Waves", "WaveCounter", "_enemy2"}, {"Waves", "WaveCounter", "_enemy4"}, {"Waves", "WaveCounter", "_boss"}}},
        LintCase{"an endless counter that begins at wave 135",
                 [](json& e) {
                   MakeEndless(e, {"Sardine", "Sardine", "Sardine", "Sardine", "Sardine"});
                   Named(e, "Waves")["behaviours"][0]["_firstWave"] = 135;
                 },
                 {}},
        LintCase{"an endless counter that begins before the first wave",
                 [](json& e) {
                   MakeEndless(e, {"Sardine", "Sardine", "Sardine", "Sardine", "Sardine"});
                   Named(e, "Waves")["behaviours"][0]["_firstWave"] = -1;
                 },
                 {{"Waves", "WaveCounter", "_firstWave"}}},
        LintCase{"an endless counter that begins past the furthest wave",
                 [](json& e) {
                   MakeEndless(e, {"Sardine", "Sardine", "Sardine", "Sardine", "Sardine"});
                   // Built from the constant, so the case stays one past the limit if the limit is
                   // moved.
                   Named(e, "Waves")["behaviours"][0]["_firstWave"] = WaveCounter::MostFirstWave + 1;
                 },
                 {{"Waves", "WaveCounter", "_firstWave"}}},
        LintCase{"a scripted counter told to begin at a later wave",
                 [](json& e) { Named(e, "Waves")["behaviours"][0]["_firstWave"] = 2; },
                 {{"Waves", "WaveCounter", "_firstWave"}}},
        LintCase{"a route list entry that is no route",
                 [](json& e) {
                   // Counter exists as an entity but carries no Route, so being found by name is
                   // not enough.
                   Named(e, "Waves")["behaviours"][0]["_routes"] = {"Lane", "Counter"};
                 },
                 {{"Waves", "WaveCounter", "_routes"}}}));

TEST_F(EnemiesLintTest, AFishTemplateMustBeTaggedAndCarryATriggerArea) {
  WriteScene("Level1", EnemyLevel({WaveOf({"Sardine"})}));
  // Replaces the sardine from SetUp with one that has neither a tag nor a trigger area.
  Write("templates/Sardine.json", R"({"name": "Sardine", "behaviours": [{"type": "Enemy"}]})");
  std::vector<DataError> errors;
  // The waves name a fish that is refused: they are refused with it.
  EXPECT_EQ(EnemyErrors(&errors), (Found{{"Sardine", "Enemy", ""}, {"Waves", "Wave", "_enemies"}}));
  // Two errors for the template, no tag and no trigger area, which the set merges into one, and
  // one for the wave in each of the two levels.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].file, (_dir / "templates/Sardine.json").string());
  EXPECT_NE(errors[0].message.find("tagged \"Enemy\""), std::string::npos) << errors[0].message;
  EXPECT_NE(errors[1].message.find("trigger area"), std::string::npos) << errors[1].message;
}

// A fish leaves its effects to go by themselves; one that cannot would stay for good. Either may
// be left out.
TEST_F(EnemiesLintTest, AFishsEffectsMustRemoveThemselves) {
  WriteScene("Level1", EnemyLevel({WaveOf({"Sardine"})}));
  // No wave names Leaky, so this also shows that templates are linted by themselves. The explicit
  // null overrides the Burst that WriteFish fills in, and must be accepted.
  WriteFish("Leaky", {{"damagePrefab", "Sardine"}, {"explosionPrefab", nullptr}});
  std::vector<DataError> errors;
  EXPECT_EQ(EnemyErrors(&errors), (Found{{"Leaky", "Enemy", "damagePrefab"}}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("template 'Sardine' has no ExplosionDestroy on its root"), std::string::npos)
      << errors[0].message;
}

TEST_F(EnemiesLintTest, AMessageSaysWhichEntryIsWrongAndWhatWasExpected) {
  WriteFish("Far", {{"_usesRoute", 2}});
  json entities = EnemyLevel({WaveOf({"Sardine", "Far"})});
  WriteScene("Level1", entities);
  std::vector<DataError> errors;
  EnemyErrors(&errors);
  ASSERT_EQ(errors.size(), 1u);
  // Elements are counted from 0, so element 1 is Far, the second entry. With 2 routes the valid
  // indices are 0 and 1, which makes 2 the first wrong one.
  EXPECT_EQ(errors[0].Format(), (_dir / "scenes/Level1.json").string() +
                                    ": entity 'Waves': Wave._enemies: element 1: template 'Far' (" +
                                    (_dir / "templates/Far.json").string() +
                                    ") has Enemy._usesRoute 2, but the WaveCounter's _routes has 2 entries");
}

}  // namespace
}  // namespace tw::game::testing
