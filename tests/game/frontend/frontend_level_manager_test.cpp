/*
 * Checks how a level scene finds its place in the list of levels and what follows from it: the
 * pictures on its panels, the stored progress and the opening of the next scene. WriteLevel builds
 * a scene whose LevelManager lists the given names, and loading it sets the index that
 * CurrentLevel, MarkLevelPassed and OpenNextLevel work from. Progress is kept in the settings
 * store under LevelLock, so it carries over between cases unless it is reset.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/settings/settings_store.h"
#include "engine/ui/ui_image.h"
#include "game/frontend/frontend_scene_fixture.h"
#include "game/frontend/level_manager.h"

namespace tw::game {
namespace {

// A JSON array of strings.
std::string Names(const std::vector<std::string>& names) {
  // The size is 1 only while the bracket stands alone, so each name but the first gets a comma.
  // Names are not escaped and must hold no quotes or backslashes.
  std::string json = "[";
  for (const std::string& name : names) json += (json.size() > 1 ? ", \"" : "\"") + name + "\"";
  return json + "]";
}

class LevelManagerTest : public FrontendSceneTest {
 protected:
  // A level scene with the three panel pictures, listing `levels`.
  void WriteLevel(const std::string& scene, const std::vector<std::string>& levels) {
    // Fail and Pass both take their picture from _images, Pause takes its own from
    // _imagesForPause; each list is indexed by level and ends at index 2.
    WriteScene(scene, R"(
      {"name": "Manager",
       "behaviours": [{"type": "LevelManager", "_sceneNames": )" +
                          Names(levels) + R"(,
                       "_failLevelImage": "Panels/Fail", "_passLevelImage": "Panels/Pass", "_pauseLevelImage": "Panels/Pause",
                       "_images": ["front/level0", "front/level1", "front/level2"],
                       "_imagesForPause": ["front/pause0", "front/pause1", "front/pause2"]}]},
      {"name": "Panels", "children": [
        {"name": "Fail", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]},
        {"name": "Pass", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]},
        {"name": "Pause", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]}]})");
  }
  const Sprite* Shown(const char* panel) const { return Get<UIImage>(std::string("Panels/") + panel).GetSprite(); }
};

TEST_F(LevelManagerTest, TheLevelIndexAndItsPicturesComeFromTheSceneName) {
  struct Case {
    std::string scene;
    int index;
    bool pictured;  // the scene's pictures reach that far
  };
  // The scenes carry pictures for the first three levels only.
  const std::vector<std::string> levels = {"Shallows", "Reef", "Trench", "Reef", "Abyss"};
  const Case cases[] = {
      {"Shallows", 0, true}, {"Reef", 1, true}, {"Trench", 2, true}, {"Abyss", 4, false}, {"Harbour", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    WriteLevel(c.scene, levels);
    // Cleared before the load, so that the messages checked below belong to this scene alone.
    _log.clear();
    Load(c.scene);
    EXPECT_EQ(LevelManager::CurrentLevel(), c.index);
    EXPECT_TRUE(Logged("Scene name : " + c.scene)) << LogText();
    // A level without pictures is told so; a scene that is no level has nothing to show.
    EXPECT_EQ(LoggedPart("_images has no picture for level 4"), c.index == 4) << LogText();
    EXPECT_EQ(LoggedPart("_imagesForPause has no picture for level 4"), c.index == 4) << LogText();
    if (!c.pictured) {
      EXPECT_EQ(Shown("Fail"), nullptr);
      EXPECT_EQ(Shown("Pause"), nullptr);
      continue;
    }
    const std::string n = std::to_string(c.index);
    EXPECT_EQ(Shown("Fail"), Picture("front/level" + n));
    EXPECT_EQ(Shown("Pass"), Picture("front/level" + n));
    EXPECT_EQ(Shown("Pause"), Picture("front/pause" + n));
  }
}

TEST_F(LevelManagerTest, TheIndexOutlivesTheLevelScene) {
  WriteLevel("Reef", {"Shallows", "Reef"});
  WriteScene("Menu", R"({"name": "Logo"})");
  Load("Reef");
  Load("Menu");
  // The menu has no LevelManager to set the index anew, so the value from Reef has to survive its
  // scene.
  EXPECT_EQ(LevelManager::CurrentLevel(), 1);
}

TEST_F(LevelManagerTest, PassingALevelOpensTheNextAndNeverClosesOnes) {
  struct Case {
    std::string title;
    std::optional<int> stored;
    std::string scene;
    int expected;
  };
  const std::vector<std::string> levels = {"Shallows", "Reef", "Trench", "Abyss"};
  // A pass stores index + 2 unless a higher value is there already: Reef, index 1, raises 2 to 3,
  // while Shallows, index 0, would give 2 and leaves the stored 4 alone.
  const std::vector<Case> cases = {
      {"first pass of the first level", std::nullopt, "Shallows", 2},
      {"the next level of one passed", 2, "Reef", 3},
      {"an early level passed again", 4, "Shallows", 4},
      {"a stored value from before that is lower", 1, "Trench", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SettingsStore::Reset();
    if (c.stored) SettingsStore::SetInt("LevelLock", *c.stored);
    WriteLevel(c.scene, levels);
    Load(c.scene);
    LevelManager::MarkLevelPassed();
    // The fallback of -100 is no possible result, so a pass that stored nothing would show.
    EXPECT_EQ(SettingsStore::GetInt("LevelLock", -100), c.expected);
  }
}

TEST_F(LevelManagerTest, TheNextLevelOpensOnlyWhenItIsAListedSceneOfThreeOrMoreCharacters) {
  struct Case {
    std::string title;
    std::vector<std::string> levels;  // the first is the running one
    bool opens;
  };
  // "\xc3\xa9" is one character in two bytes; "\xf0\x9f\x90\x9f" is one character of two units.
  const std::vector<Case> cases = {
      {"a next level", {"Shallows", "Reef"}, true},
      {"the last level", {"Shallows"}, false},
      {"an empty entry ends the list", {"Shallows", "", "Trench"}, false},
      {"two characters are too short", {"Shallows", "Ab"}, false},
      {"two characters in three bytes are too short", {"Shallows", "a\xc3\xa9"}, false},
      {"a character beyond the basic plane counts twice", {"Shallows", "a\xf0\x9f\x90\x9f"}, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.title);
    std::vector<std::string> levels = c.levels;
    // The number makes the running scene's name new for each case, so its own list of levels is
    // read and not one kept from an earlier case.
    levels[0] += std::to_string(i);
    WriteLevel(levels[0], levels);
    // Names that are too short get a scene too, so that only the length rule can keep them closed
    // and not a scene that cannot be found.
    if (levels.size() > 1 && !levels[1].empty()) WriteScene(levels[1], R"({"name": "Next"})");
    Load(levels[0]);
    Get<LevelManager>("Manager").OpenNextLevel();
    EXPECT_EQ(Application::ActiveSceneName(), levels[0]);  // a background load waits for the tick's end
    Step();
    // The choice also guards the index: levels[1] is read only where a next level exists.
    EXPECT_EQ(Application::ActiveSceneName(), c.opens ? levels[1] : levels[0]);
    EXPECT_EQ(Application::LoadFailures(), 0) << LogText();
  }
}

}  // namespace
}  // namespace tw::game
