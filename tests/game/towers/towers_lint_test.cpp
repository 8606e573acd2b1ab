/*
 * Breaks tower templates one fault at a time and checks that the data lint reports exactly the
 * expected places. The parameterised cases parse the fixture's HarpoonTower and Harpoon templates,
 * edit the JSON in memory, write both back to the fixture's directory and only then lint that
 * directory. Errors are reduced to file, entity, behaviour and field and compared as whole sets,
 * so an unexpected report fails a case just as a missing one does. Two further tests use the plain
 * fixture: one reads the wording and order of the tower's messages, the other writes small
 * templates and a scene for the hatch, laser and Tesla kinds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include "engine/data/data_error.h"
#include "engine/data/level_data.h"
#include "game/towers/towers_fixture.h"

namespace tw::game::testing {
namespace {

using Found = std::set<std::tuple<std::string, std::string, std::string, std::string>>;  // file, entity, behaviour, field

// `change` edits both parsed templates in place before they are written. `expected` is the
// complete set of places, so an empty one means the lint must have nothing to say about Tower or
// Projectile.
struct TowerLintCase {
  const char* what;
  std::function<void(json& tower, json& harpoon)> change;
  Found expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's sentence in a failure,
// since the generated test name holds only an index.
void PrintTo(const TowerLintCase& c, std::ostream* os) { *os << c.what; }

// The result refers into `entity`, so writing through it changes the document itself. A missing
// behaviour throws, because a case that quietly changed nothing would prove nothing.
json& BehaviourNamed(json& entity, const std::string& type) {
  for (json& behaviour : entity["behaviours"]) {
    if (behaviour["type"] == type) return behaviour;
  }
  throw std::logic_error("no behaviour " + type);
}

// Removes the first match only and returns at once, as erasing invalidates the loop's iterator.
// With no match the entity stays as it was, without any complaint.
void Drop(json& entity, const std::string& type) {
  json& list = entity["behaviours"];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)["type"] == type) return void(list.erase(it));
  }
}

class TowerLintTest : public TowersTest, public ::testing::WithParamInterface<TowerLintCase> {
 protected:
  // Only what the towers' rule says.
  Found TowerErrors() {
    // Built afresh for each call, after the test has written its templates; files changed later
    // are not meant to be seen through it.
    LevelData data(DataCatalog({_dir}));
    Found found;
    for (const DataError& error : data.LintAll()) {
      if (error.behaviour != "Tower" && error.behaviour != "Projectile") continue;
      // The bare file name keeps the fixture's directory out of the expectations. Being a set,
      // `found` folds several errors about the same place into one entry.
      found.emplace(fs::path(error.file).filename().string(), error.entityPath, error.behaviour, error.field);
      // The message is not part of the tuple, so here it is only required to exist; its wording is
      // checked in a separate test.
      EXPECT_FALSE(error.message.empty());
    }
    return found;
  }
};

TEST_P(TowerLintTest, NamesTheTemplateEntityBehaviourAndField) {
  json tower = json::parse(std::ifstream(_dir / "templates/HarpoonTower.json"));
  json harpoon = json::parse(std::ifstream(_dir / "templates/Harpoon.json"));
  // Both documents are handed over and both written back, even though most cases touch just one of
  // them.
  GetParam().change(tower, harpoon);
  Write("templates/HarpoonTower.json", tower.dump());
  Write("templates/Harpoon.json", harpoon.dump());
  EXPECT_EQ(TowerErrors(), GetParam().expected);
}

// An empty field means the complaint is about the entity as a whole, not about one of the
// behaviour's fields.
const Found TowerItself{{"HarpoonTower.json", "HarpoonTower", "Tower", ""}};

// Cases reach children by position: 0 is the cannon, 1 the range display, 2 the touch icon.
// Reordering them in the fixture's template changes what these cases test. Removing the harpoon's
// Projectile yields only the tower's entry, since no Projectile is left to be named; the last two
// cases keep it and so expect two entries.
INSTANTIATE_TEST_SUITE_P(
    Templates, TowerLintTest,
    ::testing::Values(TowerLintCase{"as the artist lays it out", [](json&, json&) {}, {}},
                      TowerLintCase{"no range", [](json& t, json&) { Drop(t, "CircleTrigger"); }, TowerItself},
                      TowerLintCase{"a box for a range",
                                    [](json& t, json&) {
                                      // Replaces by index, so the case tests the range only while
                                      // the range's trigger is the template's first behaviour.
                                      t["behaviours"][0] = {{"type", "BoxTrigger"}};
                                    },
                                    TowerItself},
                      TowerLintCase{"no picture of its own", [](json& t, json&) { Drop(t, "SpriteRenderer"); }, TowerItself},
                      TowerLintCase{"only the cannon",
                                    [](json& t, json&) {
                                      t["children"] = json::array({t["children"][0]});
                                      t["children"][0]["name"] =
                                          "TouchIcon";  // the touch icon is there, the range display is not
                                      // Pointed at the one remaining child, so that the field
                                      // still names something and the sole entry expected is the
                                      // one for the tower itself.
                                      BehaviourNamed(t, "Tower")["rangeRenderer"] = "HarpoonTower/TouchIcon";
                                    },
                                    TowerItself},
                      TowerLintCase{"no touch icon", [](json& t, json&) { t["children"][2]["name"] = "Icon"; }, TowerItself},
                      TowerLintCase{"an undrawn touch icon", [](json& t, json&) { t["children"][2].erase("behaviours"); },
                                    TowerItself},
                      TowerLintCase{"no range renderer",
                                    [](json& t, json&) { BehaviourNamed(t, "Tower").erase("rangeRenderer"); },
                                    {{"HarpoonTower.json", "HarpoonTower", "Tower", "rangeRenderer"}}},
                      TowerLintCase{"no harpoon",
                                    [](json& t, json&) { BehaviourNamed(t, "Tower").erase("projectile"); },
                                    {{"HarpoonTower.json", "HarpoonTower", "Tower", "projectile"}}},
                      TowerLintCase{"a harpoon without its Projectile",
                                    [](json&, json& h) { Drop(h, "Projectile"); },
                                    {{"HarpoonTower.json", "HarpoonTower", "Tower", "projectile"}}},
                      // A refused harpoon refuses the tower that shoots it.
                      TowerLintCase{"an untagged harpoon",
                                    [](json&, json& h) { h.erase("tag"); },
                                    {{"Harpoon.json", "Harpoon", "Projectile", ""},
                                     {"HarpoonTower.json", "HarpoonTower", "Tower", "projectile"}}},
                      TowerLintCase{"a harpoon that cannot touch",
                                    [](json&, json& h) { Drop(h, "CircleTrigger"); },
                                    {{"Harpoon.json", "Harpoon", "Projectile", ""},
                                     {"HarpoonTower.json", "HarpoonTower", "Tower", "projectile"}}}),
    [](const auto& info) { return std::string("Case") + std::to_string(info.index); });

TEST_F(TowersTest, TheLintSaysWhatTheTowerLacks) {
  json tower = json::parse(std::ifstream(_dir / "templates/HarpoonTower.json"));
  // Takes away the cannon, the range display and the touch icon together, which gives two separate
  // messages under the same empty field. As tuples they would merge, so this test collects
  // formatted lines instead.
  tower["children"] = json::array();
  BehaviourNamed(tower, "Tower").erase("rangeRenderer");
  Write("templates/HarpoonTower.json", tower.dump());
  LevelData data(DataCatalog({_dir}));
  std::vector<std::string> lines;
  for (const DataError& error : data.LintAll()) {
    if (error.behaviour == "Tower") lines.push_back(error.Format());
  }
  // Stops the test here on a wrong count, as the lines below are indexed directly. They also rely
  // on the lint's order: children, touch icon, then rangeRenderer.
  ASSERT_EQ(lines.size(), 3u) << Joined(lines);
  EXPECT_NE(lines[0].find("expected the cannon as child 0 and the range display as child 1, got 0 children"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("expected a child named \"TouchIcon\" with a SpriteRenderer"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("Tower.rangeRenderer: must be set"), std::string::npos) << lines[2];
}

// The other kinds' templates, each lacking one thing, and a tile whose laser partner stands
// diagonally: each is named by file, entity, behaviour and field.
TEST_F(TowersTest, TheLintNamesWhatTheHatchLaserAndTeslaTemplatesLack) {
  // One set serves all the templates. It lacks the laser states and the "Upgraded" parameter,
  // which causes both of Beam's field entries and part of Coil's.
  AddAnimationSet("plain", {}, "Idle", false);
  // Shared by the three towers so that a missing touch icon adds nothing to their reports.
  const json icon = {{"name", "TouchIcon"}, {"behaviours", {{{"type", "SpriteRenderer"}}}}};
  Write("templates/Net.json", json{{"name", "Net"}, {"behaviours", {{{"type", "BoxTrigger"}}, {{"type", "Hatch"}}}}}.dump());
  // Complete in itself: its only entry comes from naming Net, showing that a refusal carries over
  // to the template that refers to it.
  Write("templates/Winch.json", json{{"name", "Winch"},
                                     {"behaviours",
                                      {{{"type", "SpriteRenderer"}},
                                       {{"type", "Animator"}, {"_controller", "plain"}},
                                       {{"type", "HatchTower"}, {"hatch", "Net"}}}},
                                     {"children", {icon}}}
                                    .dump());
  Write("templates/Beam.json", json{{"name", "Beam"},
                                    {"behaviours",
                                     {{{"type", "SpriteRenderer"}},
                                      {{"type", "BoxTrigger"}},
                                      {{"type", "LaserPiece"}, {"_animLaserEnd", "plain"}, {"_animLaserMid", "plain"}}}}}
                                   .dump());
  Write("templates/Lens.json",
        json{{"name", "Lens"},
             {"behaviours",
              {{{"type", "SpriteRenderer"}}, {{"type", "PairedTower"}, {"projectile", "Beam"}, {"uProjectile", "Net"}}}},
             {"children", {icon}}}
            .dump());
  // Pulse is present as child 0 but has no behaviours, and there is no trigger for a range. All of
  // Coil's lacks fall under one empty field and so make a single entry.
  Write("templates/Coil.json",
        json{{"name", "Coil"},
             {"behaviours",
              {{{"type", "SpriteRenderer"}}, {{"type", "Animator"}, {"_controller", "plain"}}, {{"type", "TeslaTower"}}}},
             {"children", {{{"name", "Pulse"}}, icon}}}
            .dump());
  auto tile = [](const char* name, Vec2 at, const char* partner) {
    return json{{"name", name},
                {"position", {at.x, at.y}},
                {"behaviours", {{{"type", "BoxTrigger"}}, {{"type", "Grid"}, {"_pairedGrid", {partner}}}}}};
  };
  // A at (0, 0) and its partner B at (2, 1) differ in both x and y, so A is reported. B and C
  // share x = 2 and name each other, so neither is.
  WriteScene("Field", json::array({tile("A", {0, 0}, "B"), tile("B", {2, 1}, "C"), tile("C", {2, 3}, "B")}));
  LevelData data(DataCatalog({_dir}));
  Found found;
  for (const DataError& error : data.LintAll()) {
    static const std::set<std::string> kinds{"Hatch", "HatchTower", "LaserPiece", "PairedTower", "TeslaTower", "Grid"};
    // The tiles carry little beyond their pairing, so a Grid error counts only when it concerns
    // `_pairedGrid`.
    if (!kinds.count(error.behaviour) || (error.behaviour == "Grid" && error.field != "_pairedGrid")) continue;
    found.emplace(fs::path(error.file).filename().string(), error.entityPath, error.behaviour, error.field);
  }
  const Found expected{
      {"Net.json", "Net", "Hatch", ""},                      // not tagged "Hatch"
      {"Winch.json", "Winch", "HatchTower", "hatch"},        // Net is refused, and with it what names it
      {"Beam.json", "Beam", "LaserPiece", ""},               // no Animator
      {"Beam.json", "Beam", "LaserPiece", "_animLaserEnd"},  // no "Laser_end"
      {"Beam.json", "Beam", "LaserPiece", "_animLaserMid"},  // no "Laser"
      {"Lens.json", "Lens", "PairedTower", "projectile"},    // Beam is refused
      {"Lens.json", "Lens", "PairedTower", "uProjectile"},   // so is Net
      {"Coil.json", "Coil", "TeslaTower", ""},               // no range, no pulse picture, no "Upgraded"
      {"Field.json", "A", "Grid", "_pairedGrid"},            // B is neither in A's row nor its column
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace tw::game::testing
