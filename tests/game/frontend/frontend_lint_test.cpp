/*
 * Writes small JSON scenes into a fresh data folder, has LintAll() judge them and checks the
 * findings by file, entity path, behaviour, field and a part of the message. One fixture builds
 * level scenes and reads the whole list of errors; the other puts the menu entities into one scene
 * and filters the list down to the behaviours it tests. The table tests start from a complete
 * scene and spoil it by text replacement, so the JSON constants and the parts searched for must
 * stay in step. The loaded data has to be dropped and the folder rebuilt between cases. Findings
 * are compared by position, so their order is part of what is tested.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/data/lint_rules.h"
#include "game/frontend/frontend_scene_fixture.h"

namespace tw::game {
namespace {

// Serves two purposes: in the tables `message` is a fragment to search for, while the menu
// fixture's Lint() fills the same struct with real findings, whose `message` is the full text.
struct Expected {
  std::string entity;
  std::string behaviour;
  std::string field;
  std::string message;  // a part of it
};

// The pieces of a complete level scene; each case spoils one.
const std::string Manager =
    R"({"name": "Manager", "behaviours": [{"type": "LevelManager", "_sceneNames": ["Shallows", "Reef"],
    "_failLevelImage": "Panels/Fail", "_passLevelImage": "Panels/Pass", "_pauseLevelImage": "Panels/Pause",
    "_images": ["front/level0", "front/level1"], "_imagesForPause": ["front/pause0", "front/pause1"]}]})";
// The manager refers to these by path from the root, such as "Panels/Fail", so renaming an entity
// here breaks the reference there. Each panel carries a UIImage because that is what the manager's
// three image fields point at.
const std::string Panels = R"({"name": "Panels", "children": [
    {"name": "Fail", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]},
    {"name": "Pass", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]},
    {"name": "Pause", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}]})";
// Two pictures, to match the two names in the manager's _sceneNames; the rule compares these two
// counts, so a level added to one needs a picture in the other.
const std::string Banner = R"({"name": "Banner", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"},
    {"type": "LevelBanner", "_images": ["front/level0", "front/level1"]}]})";
// Cover's Transition needs a HelpBanners in the scene, so a case that leaves this piece out gets a
// finding on Cover, not on Banners.
const std::string Banners =
    R"({"name": "Banners", "behaviours": [{"type": "HelpBanners", "_buildBanner": "Banners/Build", "_wavesBanner": "Banners/Waves"}],
    "children": [{"name": "Build"}, {"name": "Waves"}]})";
// The parts are named by full path and exist as children, so both entries resolve. Setting one to
// null keeps the list at two entries and spoils just that entry.
const std::string Cover =
    R"({"name": "Cover", "behaviours": [{"type": "Transition", "_partsOfTransition": ["Cover/Left", "Cover/Right"]}],
    "children": [{"name": "Left"}, {"name": "Right"}]})";

// Judges a scene as a level of a two-level game and hands back the errors unfiltered, so any
// finding a piece gives by accident shows up in the count.
class FrontendLintTest : public FrontendSceneTest {
 protected:
  // The scene is the first of the manager's two levels; the second is an empty scene.
  DataErrors LintScene(const std::string& entities) {
    // The pieces are joined with commas by the caller; WriteScene adds the brackets of the
    // "entities" array around them.
    WriteScene("Shallows", entities);
    WriteScene("Reef", "");
    // Both names of the manager's _sceneNames stand in the build order. Without one of them the
    // manager would get a further finding about a scene that is not there, and the counts in the
    // tests would be off.
    Write("build.json", R"({"scenes": ["Shallows", "Reef"]})");
    // Data() is asked after the three files are written, since a scene is read once and later
    // changes to the files would not be seen.
    return Data().LintAll();
  }
};

// The baseline for the table below: if the whole scene had a problem of its own, the cases could
// not tell which finding came from the piece they spoil.
TEST_F(FrontendLintTest, ACompleteLevelSceneHasNoProblems) {
  const DataErrors errors = LintScene(Manager + "," + Panels + "," + Banner + "," + Banners + "," + Cover);
  // Reports each unexpected error with its text, which tells more than a failed comparison of the
  // count with zero.
  for (const DataError& error : errors) ADD_FAILURE() << error.Format();
}

TEST_F(FrontendLintTest, EachMissingPieceIsNamedWithWhatWasExpected) {
  // Takes the text by value, so the shared constant stays whole for the next case, and replaces
  // the first match only. It throws when the part is not found: otherwise a reworded constant
  // would leave the scene unspoiled and the case would test nothing.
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
  // Begins with a comma, so it can follow the manager directly. Banner is left out; the cases
  // about the level banner add it themselves.
  const std::string rest = "," + Panels + "," + Banners + "," + Cover;
  // A shortened list and a null entry give different findings. Cutting _images to one picture
  // leaves 1 against 2 level names, so the count is reported. Turning "front/pause1" into null
  // keeps two entries, so the count holds and entry 1, counted from zero, is named instead. The
  // cases that leave out whole pieces also leave out Banners or the manager on purpose, as the
  // rules under test look for them elsewhere in the scene.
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
       {{"Banner", "LevelBanner", "_images",
         "expected a picture for each of the 2 levels of the LevelManager at 'Manager', got 1"}}},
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
    // Puts the case's title into the failure messages, as the assertions below are shared by the
    // whole table.
    SCOPED_TRACE(c.title);
    // A data folder of its own for each case: a scene is read once.
    _data.reset();
    // This takes the "scenes" folder along with the files of the case before, so the folder is
    // made again before LintScene writes into it.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir / "scenes");
    const DataErrors errors = LintScene(c.entities);
    // Collected before the count is checked, so a wrong count prints the findings themselves.
    std::string listed;
    for (const DataError& error : errors) listed += "\n  " + error.Format();
    // Has to be an ASSERT: the loop below indexes c.expected by the position of the error, and a
    // longer list of errors would read past its end. A failure here leaves the test, so the cases
    // after it do not run.
    ASSERT_EQ(errors.size(), c.expected.size()) << listed;
    for (std::size_t e = 0; e < errors.size(); ++e) {
      // The findings must be laid to the scene that holds the entities, not to "Reef", which the
      // manager also lists.
      EXPECT_EQ(errors[e].file, (_dir / "scenes/Shallows.json").string());
      EXPECT_EQ(errors[e].entityPath, c.expected[e].entity);
      EXPECT_EQ(errors[e].behaviour, c.expected[e].behaviour);
      EXPECT_EQ(errors[e].field, c.expected[e].field);
      // Looks for a fragment, so the wording around it may change without touching the table.
      EXPECT_NE(errors[e].message.find(c.expected[e].message), std::string::npos) << errors[e].message;
    }
  }
}

// The template lacks a LevelManager and a HelpBanners. A count of exactly two shows that the lack
// is reported once for each, in the scene that places the template, and not again for the template
// on its own.
TEST_F(FrontendLintTest, ATemplateIsJudgedWhereItIsPlaced) {
  // A template's banner and transition belong to the scenes that place them.
  std::filesystem::create_directories(_dir / "templates");
  // Paths inside the template start at its root, hence "Front/Cover/Left". That part exists, so
  // the transition's one gap is the missing HelpBanners.
  Write("templates/Front.json",
        R"({"name": "Front", "children": [)" + Banner + "," +
            R"({"name": "Cover", "behaviours": [{"type": "Transition", "_partsOfTransition": ["Front/Cover/Left"]}],
                                         "children": [{"name": "Left"}]}]})");
  const DataErrors errors = LintScene(R"({"template": "Front"})");
  // Stops the test before errors[0] and errors[1] are read from a shorter list.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].entityPath, "Front/Banner");
  EXPECT_EQ(errors[0].behaviour, "LevelBanner");
  EXPECT_EQ(errors[1].entityPath, "Front/Cover");
  EXPECT_EQ(errors[1].behaviour, "Transition");
}

TEST_F(FrontendLintTest, ATemplatesLevelListIsJudgedInTheTemplateToo) {
  // A level the build order lacks is named in the template that lists it, the one file to change.
  std::filesystem::create_directories(_dir / "templates");
  Write("templates/Levels.json",
        R"({"name": "Levels", "behaviours": [{"type": "LevelManager", "_sceneNames": ["Shallows", "Reef", "Lost"]}]})");
  // A set of file names: the same finding repeated for one file counts once, but a second file
  // naming it makes the comparison below fail.
  std::set<std::string> files;
  for (const DataError& error : LintScene(R"({"template": "Levels"})")) {
    // "Lost" is the third name and entries count from zero, so it is entry 2. The manager here
    // sets no pictures, so findings about its other fields are passed over.
    if (error.behaviour == "LevelManager" && error.field == "_sceneNames" &&
        error.message.find("entry 2 names the scene 'Lost'") != std::string::npos)
      files.insert(std::filesystem::path(error.file).filename().string());
  }
  // Equality, not mere presence: the scene "Shallows" places the template, yet the finding must
  // not be repeated under Shallows.json.
  EXPECT_EQ(files, std::set<std::string>{"Levels.json"});
}

// The menus and the level select: a main menu whose encyclopedia has two tabs, an options screen,
// and a level select with two buttons, in a build order of "Menu", "Options", "LevelSelect" and
// the two levels.
class FrontendMenusLintTest : public FrontendSceneTest {
 protected:
  // One slot of the strip: three images in the order picture, frame, button, the last with the
  // UIButton. Slot n passes n as its argument, which is the index of its level in the strip's
  // _levels: 1 for "Shallows", 2 for "Reef".
  static std::string Slot(int n) {
    const std::string image = R"({"type": "UIRect"}, {"type": "UIImage"})";
    return R"({"name": "Slot)" + std::to_string(n) + R"(", "children": [{"name": "Picture", "behaviours": [)" + image +
           R"(]}, {"name": "Frame", "behaviours": [)" + image + R"(]}, {"name": "Button", "behaviours": [)" + image +
           R"(, {"type": "UIButton", "_target": "Strip", "_operation": "OpenLevel", "_argumentType": "int", "_argument": ")" +
           std::to_string(n) + R"("}]}]})";
  }

  // All of these are entities of one scene; "Menu", "Options" and the like are entity names here
  // and have nothing to do with the scenes of the same names in the build order. The test cuts and
  // replaces exact pieces of this text, so spacing and order of fields matter.
  static std::string Scenes() {
    return R"({"name": "Menu", "behaviours": [{"type": "MainMenuButtons", "_buttons": "Buttons", "_wiki": "Wiki"}]},
      {"name": "Buttons"},
      {"name": "Wiki", "behaviours": [{"type": "WikiTabsController", "_tab": ["Wiki/Tab0", "Wiki/Tab1"], "_icon": ["Wiki/Icon0", "Wiki/Icon1"],
         "_selectedImage": ["front/level0", "front/level1"], "_deselectedImage": ["front/pause0", "front/pause1"], "_story": "Wiki/Story"}],
       "children": [{"name": "Tab0"}, {"name": "Tab1"}, {"name": "Story"},
         {"name": "Icon0", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}, {"name": "Icon1", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}]},
      {"name": "Options", "behaviours": [{"type": "OptionsScreen", "_credits": "Credits"}]},
      {"name": "Credits"},
      {"name": "Strip", "behaviours": [{"type": "UIRect"}, {"type": "LevelSelectScreen", "_levels": ["", "Shallows", "Reef"], "_minX": 0, "_maxX": -300,
         "_lockedLevelImage": "front/level2", "_lockedButtonImage": "front/pause2", "_storyImage": "Story"}],
       "children": [)" +
           Slot(1) + "," + Slot(2) + R"(]},
      {"name": "Story"},
      {"name": "Levels", "behaviours": [{"type": "LevelManager", "_sceneNames": ["Shallows", "Reef"]}]})";
  }

  // What the front end's menu rules say of the scene "Shallows" made of `entities`.
  std::vector<Expected> Lint(const std::string& entities,
                             const std::string& order = R"("Menu", "Options", "LevelSelect", "Shallows", "Reef")") {
    // Drops the data read for the case before; otherwise Data() would go on answering from the old
    // files.
    _data.reset();
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir / "scenes");
    WriteScene("Shallows", entities);
    // The other scenes are empty, so the entity findings come from "Shallows". They are written
    // even when a case leaves one out of `order`, which tests a gap in the build order and not a
    // missing file.
    for (const char* other : {"Menu", "Options", "LevelSelect", "Reef"}) WriteScene(other, "");
    Write("build.json", R"({"scenes": [)" + order + "]}");
    std::vector<Expected> found;
    for (const DataError& error : Data().LintAll()) {
      // Other behaviours' findings are dropped, so a case lists just what the menu rules say. A
      // behaviour added to the table must be added here too, or its findings vanish unnoticed.
      static const std::set<std::string> ours{"MainMenuButtons",   "WikiTabsController", "OptionsScreen",
                                              "LevelSelectScreen", "LevelManager",       "TowerFacts",
                                              "FishFacts",         "LevelRecordCard",    "StoryBook"};
      // The level manager's pictures have their own rule, above.
      if (error.behaviour == "LevelManager" && error.field != "_sceneNames") continue;
      if (ours.contains(error.behaviour)) found.push_back({error.entityPath, error.behaviour, error.field, error.message});
    }
    return found;
  }
};

TEST_F(FrontendMenusLintTest, EachGapIsNamedByEntityBehaviourAndField) {
  // Replaces the first match in a copy and throws when there is none. Nested calls work from the
  // inside out, each on the text the inner one returned.
  auto with = [](std::string text, const std::string& part, const std::string& replacement) {
    const std::size_t at = text.find(part);
    if (at == std::string::npos) throw std::runtime_error("no '" + part + "' to replace");
    return text.replace(at, part.size(), replacement);
  };
  struct Case {
    std::string title;
    std::string entities;
    std::vector<Expected> expected;
    // The same order as Lint()'s default argument; a case names its own only when the build order
    // is what it spoils.
    std::string order = R"("Menu", "Options", "LevelSelect", "Shallows", "Reef")";
  };
  const std::string all = Scenes();
  // Starts with a comma so that it can be appended to the complete scene. Two panels go with two
  // dots, the count the rule compares.
  const std::string book =
      R"(, {"name": "Book", "behaviours": [{"type": "StoryBook", "_panels": ["Book/P1", "Book/P2"], "_back": "Book/Back",
          "_next": "Book/Next", "_dots": ["Book/D1", "Book/D2"], "_dotCurrent": "front/level0", "_dotOther": "front/pause0"}],
        "children": [{"name": "P1"}, {"name": "P2"}, {"name": "Back"}, {"name": "Next"},
          {"name": "D1", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}, {"name": "D2", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}]})";
  // An empty list of findings means the variant is allowed. The two slots hold 2 x 3 = 6 images;
  // without Slot1's frame there are 5, and the third in order becomes Slot2's picture, which has
  // no UIButton, so two findings follow. Hiding Slot2 leaves 3 images and no finding. Emptying a
  // story book's _panels while its two dots stay gives "0 panels" and "got 2" beside the finding
  // on the panels.
  const std::vector<Case> cases = {
      {"complete", all, {}},
      {"the options screen missing from the build order",
       all,
       {{"Menu", "MainMenuButtons", "", "the scene 'Options'"}},
       R"("Menu", "LevelSelect", "Shallows", "Reef")"},
      {"a level missing from the build order",
       all,
       {{"Strip", "LevelSelectScreen", "_levels", "entry 2 names the scene 'Reef'"},
        {"Levels", "LevelManager", "_sceneNames", "entry 1 names the scene 'Reef'"}},
       R"("Menu", "Options", "LevelSelect", "Shallows")"},
      {"a level scene its manager does not list",
       with(all, R"(["Shallows", "Reef"]}]})", R"(["Reef"]}]})"),
       {{"Levels", "LevelManager", "_sceneNames",
         "the scene 'Shallows' carries this LevelManager but is not among its scene names"}}},
      {"a strip image short",
       with(all, R"({"name": "Frame", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}, )", ""),
       {{"Strip", "LevelSelectScreen", "", "the strip has 5 UIImages"},
        {"Strip", "LevelSelectScreen", "", "should carry its UIButton"}}},
      {"a hidden slot is not counted", with(all, R"({"name": "Slot2", )", R"({"name": "Slot2", "active": false, )"), {}},
      {"an unset lock picture and reversed bounds",
       with(with(all, R"("_lockedButtonImage": "front/pause2", )", ""), R"("_minX": 0, "_maxX": -300)",
            R"("_minX": -300, "_maxX": 0)"),
       // The lint rules' findings come before the ones of the rules declared beside the fields.
       {{"Strip", "LevelSelectScreen", "_minX", "expected _minX >= _maxX"},
        {"Strip", "LevelSelectScreen", "_lockedButtonImage", "expected the frame of a locked level's button"}}},
      {"an encyclopedia short of a picture",
       with(all, R"(["front/pause0", "front/pause1"])", R"(["front/pause0"])"),
       {{"Wiki", "WikiTabsController", "_deselectedImage", "expected an entry for each of the 2 tabs"}}},
      {"an encyclopedia without tabs",
       with(with(with(with(all, R"(["Wiki/Tab0", "Wiki/Tab1"])", "[]"), R"(["Wiki/Icon0", "Wiki/Icon1"])", "[]"),
                 R"(["front/level0", "front/level1"])", "[]"),
            R"(["front/pause0", "front/pause1"])", "[]"),
       {{"Wiki", "WikiTabsController", "_tab", "expected at least one tab page"}}},
      {"a tab icon without an image",
       with(all, R"({"name": "Icon1", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]})", R"({"name": "Icon1"})"),
       {{"Wiki", "WikiTabsController", "_icon", "'Wiki/Icon1' has no UIImage"}}},
      {"a button group that holds the menu itself",
       with(all, R"("_buttons": "Buttons")", R"("_buttons": "Menu")"),
       {{"Menu", "MainMenuButtons", "_buttons", "may not hold the MainMenuButtons itself"}}},
      {"no credits",
       with(all, R"("_credits": "Credits")", R"("_credits": null)"),
       {{"Options", "OptionsScreen", "_credits", "the credits panel"}}},
      {"a tower page of no kind",
       all + R"(, {"name": "Facts", "behaviours": [{"type": "TowerFacts", "_towerType": 0}]})",
       {{"Facts", "TowerFacts", "_towerType", "expected a tower kind"},
        {"Facts", "TowerFacts", "_name", "the label of the tower's name"}}},
      {"a tower page with figures and no tower",
       all +
           R"(, {"name": "Facts", "behaviours": [{"type": "TowerFacts", "_towerType": 1, "_name": "Facts/Line", "_damage": "Facts/Line"}],
          "children": [{"name": "Line", "behaviours": [{"type": "UIRect"}, {"type": "UILabel", "_font": null}]}]})",
       {{"Facts", "TowerFacts", "_tower", "must be set"}}},
      {"a fish page of no fish",
       all + R"(, {"name": "Fish", "behaviours": [{"type": "FishFacts"}]})",
       {{"Fish", "FishFacts", "_fish", "must be set"}}},
      {"a card whose stars show before the strip has counted its images",
       all +
           R"(, {"name": "Card", "behaviours": [{"type": "UIRect"}, {"type": "LevelRecordCard", "_scene": "Shallows", "_stars": "Card/Stars"}],
          "children": [{"name": "Stars", "behaviours": [{"type": "UIRect"}, {"type": "StarRow", "_stars": ["Card/Stars/Star"]}],
                        "children": [{"name": "Star", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}]}]})",
       {{"Card", "LevelRecordCard", "_stars", "must start hidden"}}},
      {"a complete story book", all + book, {}},
      {"a story book without panels or a back button",
       all + with(with(book, R"(["Book/P1", "Book/P2"])", "[]"), R"("_back": "Book/Back",)", ""),
       {{"Book", "StoryBook", "_panels", "expected the story's panels, got none"},
        {"Book", "StoryBook", "_dots", "expected a dot for each of the 0 panels of _panels, got 2"},
        {"Book", "StoryBook", "_back", "expected the button that turns back a panel"}}},
      {"a story book a dot short, without the current dot's picture",
       all + with(with(book, R"(["Book/D1", "Book/D2"])", R"(["Book/D1"])"), R"("_dotCurrent": "front/level0", )", ""),
       {{"Book", "StoryBook", "_dots", "expected a dot for each of the 2 panels of _panels, got 1"},
        {"Book", "StoryBook", "_dotCurrent", "must be set"}}},
      {"a story book without dots needs no dot pictures",
       all + with(with(book, R"(["Book/D1", "Book/D2"])", "[]"), R"("_dotCurrent": "front/level0", )", ""),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::vector<Expected> found = Lint(c.entities, c.order);
    std::string listed;
    for (const Expected& e : found) listed += "\n  " + e.entity + " " + e.behaviour + "." + e.field + ": " + e.message;
    // Guards the indexing of c.expected below and ends the test at the first case with a wrong
    // count.
    ASSERT_EQ(found.size(), c.expected.size()) << listed;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].entity, c.expected[i].entity);
      EXPECT_EQ(found[i].behaviour, c.expected[i].behaviour);
      EXPECT_EQ(found[i].field, c.expected[i].field);
      // `found` carries the full message and the table a fragment of it, so the search runs in
      // this direction.
      EXPECT_NE(found[i].message.find(c.expected[i].message), std::string::npos) << found[i].message;
    }
  }
}

}  // namespace
}  // namespace tw::game
