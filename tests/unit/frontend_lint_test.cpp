/*
 * Checks the lint rules for level scenes by writing a scene from JSON pieces, linting the whole
 * data folder and comparing the problems found. The complete scene must give none. Each spoiled
 * scene must give just the problems listed for it, with the entity, behaviour, field and part of
 * the message. A last test places a template in a scene and expects its problems under the path of
 * the placed entities.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/lint_rules.h"
#include "frontend_scene_fixture.h"

namespace tw::game {
namespace {

struct Expected {
  std::string entity;
  std::string behaviour;
  std::string field;
  std::string message;  // a part of it
};

// The pieces of a complete level scene; each case spoils one.
const std::string Manager = R"({"name": "Manager", "behaviours": [{"type": "LevelManager", "_sceneNames": ["Shallows", "Reef"],
    "_failLevelImage": "Panels/Fail", "_passLevelImage": "Panels/Pass", "_pauseLevelImage": "Panels/Pause",
    "_images": ["front/level0", "front/level1"], "_imagesForPause": ["front/pause0", "front/pause1"]}]})";
// The three image paths in Manager lead to these children, so a scene with Manager needs this
// piece too.
const std::string Panels = R"({"name": "Panels", "children": [
    {"name": "Fail", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]},
    {"name": "Pass", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]},
    {"name": "Pause", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}]})";
const std::string Banner = R"({"name": "Banner", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"},
    {"type": "LevelBanner", "_images": ["front/level0", "front/level1"]}]})";
const std::string Banners = R"({"name": "Banners", "behaviours": [{"type": "HelpBanners", "_buildBanner": "Banners/Build", "_wavesBanner": "Banners/Waves"}],
    "children": [{"name": "Build"}, {"name": "Waves"}]})";
// Paths start at the root of the scene, so even a reference to its own child is written with
// "Cover/" in front.
const std::string Cover = R"({"name": "Cover", "behaviours": [{"type": "Transition", "_partsOfTransition": ["Cover/Left", "Cover/Right"]}],
    "children": [{"name": "Left"}, {"name": "Right"}]})";

class FrontendLintTest : public FrontendSceneTest {
 protected:
  // The files are written before Data() is called, because the first call builds the catalog over
  // the folder. build.json names the scene as part of the game.
  DataErrors LintScene(const std::string& entities) {
    WriteScene("Level", entities);
    Write("build.json", R"({"scenes": ["Level"]})");
    return Data().LintAll();
  }
};

TEST_F(FrontendLintTest, ACompleteLevelSceneHasNoProblems) {
  const DataErrors errors = LintScene(Manager + "," + Panels + "," + Banner + "," + Banners + "," + Cover);
  for (const DataError& error : errors) ADD_FAILURE() << error.Format();
}

TEST_F(FrontendLintTest, EachMissingPieceIsNamedWithWhatWasExpected) {
  // Works on a copy and replaces the first match only. It throws when the part is not there, so
  // rewording a piece above cannot leave a case testing an unspoiled scene.
  auto without = [](std::string text, const std::string& part, const std::string& replacement = "") {
    const std::size_t at = text.find(part);
    if (at == std::string::npos) throw std::runtime_error("no '" + part + "' to take out");
    return text.replace(at, part.size(), replacement);
  };
  struct Case {
    std::string title;
    std::string entities;
    std::vector<Expected> expected;
  };
  // Banner is left out because it holds a picture list of its own, which is checked against the
  // same levels; cases about it add it themselves.
  const std::string rest = "," + Panels + "," + Banners + "," + Cover;
  // Taking a picture out and setting it to null are different mistakes. With one of two removed
  // the list is short and the count is reported, "got 1"; with null the length still fits and the
  // entry is named, counting from 0, so the second picture is entry 1.
  const std::vector<Case> cases = {
      {"a level without a game-over picture",
       without(Manager, R"(["front/level0", "front/level1"])", R"(["front/level0"])") + rest,
       {{"Manager", "LevelManager", "_images", "expected a picture for each of the 2 levels of _sceneNames, got 1"}}},
      {"a level without a pause picture",
       without(Manager, R"("front/pause1")", "null") + rest,
       {{"Manager", "LevelManager", "_imagesForPause", "entry 1: expected a sprite for that level, got null"}}},
      {"no pause menu image",
       without(Manager, R"("_pauseLevelImage": "Panels/Pause",)") + rest,
       {{"Manager", "LevelManager", "_pauseLevelImage", "expected the UIImage of the pause menu, got null"}}},
      {"a level banner short of a picture",
       Manager + "," + without(Banner, R"(, "front/level1")") + rest,
       {{"Banner", "LevelBanner", "_images", "expected a picture for each of the 2 levels of the LevelManager at 'Manager', got 1"}}},
      {"a level banner without a level manager",
       Banner + "," + Banners + "," + Cover,
       {{"Banner", "LevelBanner", "_images", "expected a LevelManager in the scene"}}},
      {"a transition with nothing to dismiss it into",
       Manager + "," + Panels + "," + Cover,
       {{"Cover", "Transition", "", "needs a HelpBanners to raise the build banner"}}},
      {"a transition without parts",
       Manager + rest + "," + R"({"name": "Second", "behaviours": [{"type": "Transition"}]})",
       {{"Second", "Transition", "_partsOfTransition", "expected the entities that cover the level, got none"}}},
      {"a transition part left empty",
       Manager + "," + Panels + "," + Banners + "," + without(Cover, R"("Cover/Right")", "null"),
       {{"Cover", "Transition", "_partsOfTransition", "entry 1: expected an entity, got null"}}},
      {"a help banner holder without its waves banner",
       Manager + "," + Panels + "," + without(Banners, R"(, "_wavesBanner": "Banners/Waves")") + "," + Cover,
       {{"Banners", "HelpBanners", "_wavesBanner", "expected the banner about waves, got null"}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.title);
    // A data folder of its own for each case: a scene is read once.
    _data.reset();
    // This removes the folder itself, and Write() makes no folders, so "scenes" has to be created
    // again before the next scene is written.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir / "scenes");
    const DataErrors errors = LintScene(c.entities);
    std::string listed;
    for (const DataError& error : errors) listed += "\n  " + error.Format();
    // The counts must agree before the loop, which uses one index for both lists. The listing
    // shows what was found when they do not.
    ASSERT_EQ(errors.size(), c.expected.size()) << listed;
    for (std::size_t e = 0; e < errors.size(); ++e) {
      EXPECT_EQ(errors[e].file, (_dir / "scenes/Level.json").string());
      EXPECT_EQ(errors[e].entityPath, c.expected[e].entity);
      EXPECT_EQ(errors[e].behaviour, c.expected[e].behaviour);
      EXPECT_EQ(errors[e].field, c.expected[e].field);
      // Only a part of the message is compared, while file, entity, behaviour and field must match
      // in full.
      EXPECT_NE(errors[e].message.find(c.expected[e].message), std::string::npos) << errors[e].message;
    }
  }
}

TEST_F(FrontendLintTest, ATemplateIsJudgedWhereItIsPlaced) {
  // A template's banner and transition belong to the scenes that place them.
  std::filesystem::create_directories(_dir / "templates");
  // The template's root takes part in paths, so the cover's child is "Front/Cover/Left" here and
  // not "Cover/Left".
  Write("templates/Front.json", R"({"name": "Front", "children": [)" + Banner + "," +
                                     R"({"name": "Cover", "behaviours": [{"type": "Transition", "_partsOfTransition": ["Front/Cover/Left"]}],
                                         "children": [{"name": "Left"}]}]})");
  const DataErrors errors = LintScene(R"({"template": "Front"})");
  // The scene has neither a LevelManager for the banner nor a HelpBanners for the transition,
  // which makes one problem each, in the order the entities stand.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].entityPath, "Front/Banner");
  EXPECT_EQ(errors[0].behaviour, "LevelBanner");
  EXPECT_EQ(errors[1].entityPath, "Front/Cover");
  EXPECT_EQ(errors[1].behaviour, "Transition");
}

}  // namespace
}  // namespace tw::game
