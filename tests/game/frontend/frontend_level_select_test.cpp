#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/frontend_menus_fixture.h"
#include "game/frontend/level_select_screen.h"

namespace tw::game {
namespace {

// A strip of three level buttons side by side, numbered from 1: each slot holds the level's
// picture, the button's frame and the button, whose image is the third of its three.
class LevelSelectTest : public FrontendMenusTest {
 protected:
  void SetUp() override {
    FrontendMenusTest::SetUp();
    for (const char* level : {"Shallows", "Reef", "Deep", "Menu"}) WriteScene(level, R"({"name": "Here"})");
  }

  static std::string Slot(int number) {
    const std::string n = std::to_string(number);
    const std::string rect = R"({"type": "UIRect", "_size": [200, 200]})";
    return R"({"name": "Slot)" + n + R"(", "position": [)" + std::to_string(300 * number) + R"(, 0], "behaviours": [)" +
           rect + R"(], "children": [
        {"name": "Picture", "behaviours": [)" +
           rect + R"(, {"type": "UIImage", "_sprite": "front/level)" + std::to_string(number - 1) + R"("}]},
        {"name": "Frame", "behaviours": [)" +
           rect + R"(, {"type": "UIImage", "_sprite": "front/pause0"}]},
        {"name": "Button", "behaviours": [)" +
           rect + R"(, {"type": "UIImage"},
            {"type": "UIButton", "_target": "Strip", "_operation": "OpenLevel", "_argumentType": "int", "_argument": ")" +
           n + R"("}]}]})";
  }

  // A fresh read of the scene each time, so each call may give other fields or other bounds
  // (a key written twice is refused, so the bounds are given whole).
  void LoadSelect(const std::string& fields = "", const std::string& bounds = R"("_minX": 0, "_maxX": -600)") {
    _scene.reset();
    _data.reset();
    WriteScene("LevelSelect", Music() + R"(,
      {"name": "Camera", "behaviours": [{"type": "Camera"}]},
      {"name": "Strip", "behaviours": [{"type": "UIRect", "_size": [1200, 300]},
         {"type": "LevelSelectScreen", "_levels": ["", "Shallows", "Reef", "Deep"], "_scale": 100, )" +
                                  bounds + R"(,
          "_lockedLevelImage": "front/level2", "_lockedButtonImage": "front/pause2", "_storyImage": "Story")" +
                                  fields + R"(}],
       "children": [)" + Slot(1) + "," +
                                  Slot(2) + "," + Slot(3) + R"(]},
      {"name": "Story", "active": false})");
    Load("LevelSelect");
    Step();
  }

  bool Open(int number) const {
    const std::string slot = "Strip/Slot" + std::to_string(number);
    const bool pictures =
        Get<UIImage>(slot + "/Picture").GetSprite() == Picture("front/level" + std::to_string(number - 1)) &&
        Get<UIImage>(slot + "/Frame").GetSprite() == Picture("front/pause0");
    const bool locked = Get<UIImage>(slot + "/Picture").GetSprite() == Picture("front/level2") &&
                        Get<UIImage>(slot + "/Frame").GetSprite() == Picture("front/pause2");
    const bool pressable = Get<UIButton>(slot + "/Button").Interactable();
    EXPECT_TRUE(pictures == pressable && (pictures || locked)) << slot << ": the pictures and the button disagree";
    return pressable;
  }

  // The pointer at world point (x, 0), held or let go, for one tick.
  void Pointer(float x, bool held) {
    _input.pointerScreen = Camera::WorldToScreen(*_scene, Vec2{x, 0});
    Step(0.02, held);
  }
  float StripX() const { return Find("Strip").LocalPosition().x; }
};

TEST_F(LevelSelectTest, AnEmptyStoreOpensTheFirstLevelAndShowsTheStoryAtTheFirstOpeningOnly) {
  LoadSelect();
  EXPECT_TRUE(Open(1));
  EXPECT_FALSE(Open(2));
  EXPECT_FALSE(Open(3));
  EXPECT_FALSE(SettingsStore::HasKey("LevelLock"));
  EXPECT_TRUE(Shown("Story"));
  EXPECT_EQ(SettingsStore::GetInt("ShowStory", 1), 0);
  Get<LevelSelectScreen>("Strip").HideStory();
  EXPECT_FALSE(Shown("Story"));

  LoadSelect();
  EXPECT_FALSE(Shown("Story"));
  LoadSelect(R"(, "_forceStory": true)");
  EXPECT_TRUE(Shown("Story"));
}

TEST_F(LevelSelectTest, OnlyOpenLevelsLoadAndEveryButtonClicks) {
  SettingsStore::SetInt("LevelLock", 2);
  LoadSelect();
  EXPECT_TRUE(Open(2));
  EXPECT_FALSE(Open(3));
  Started();
  Get<LevelSelectScreen>("Strip").OpenLevel(3);
  EXPECT_EQ(Application::ActiveSceneName(), "LevelSelect");
  EXPECT_EQ(Started(), std::vector<std::string>{"sfx/s0"});
  Get<LevelSelectScreen>("Strip").OpenLevel(2);
  EXPECT_EQ(Application::ActiveSceneName(), "Reef");
  EXPECT_EQ(Started(), std::vector<std::string>{"sfx/s0"});
}

TEST_F(LevelSelectTest, AForcedLockOverridesTheStoredProgress) {
  SettingsStore::SetInt("LevelLock", 1);
  LoadSelect(R"(, "_levelLock": 3)");
  EXPECT_TRUE(Open(3));
  EXPECT_EQ(SettingsStore::GetInt("LevelLock", 0), 3);
  Get<LevelSelectScreen>("Strip").ReturnToMenu();
  EXPECT_EQ(Application::ActiveSceneName(), "Menu");
}

TEST_F(LevelSelectTest, TheStripFollowsTheDragWhileInsideItsBoundsAndWaitsOutsideThem) {
  LoadSelect();
  Pointer(0, true);
  EXPECT_TRUE(Logged("Start position."));
  Pointer(-2, true);
  EXPECT_FLOAT_EQ(StripX(), -200);
  Pointer(-7, true);  // -700 is past the left-hand bound: it waits where it was
  EXPECT_FLOAT_EQ(StripX(), -200);
  Pointer(-5, true);
  EXPECT_FLOAT_EQ(StripX(), -500);
  Pointer(-5, false);

  // A new drag starts from where the strip stands; to the right it stops short of 0.
  Pointer(0, true);
  Pointer(4, true);
  EXPECT_FLOAT_EQ(StripX(), -100);
  Pointer(6, true);
  EXPECT_FLOAT_EQ(StripX(), -100);
  Pointer(6, false);
}

TEST_F(LevelSelectTest, ADragThatBeganOnAnOpenLevelDoesNotOpenIt) {
  LoadSelect("", R"("_minX": 1000, "_maxX": -1000)");
  auto onButton = [&] {
    _input.pointerScreen = UISystem::ClickPoint(Find("Strip/Slot1/Button")).value();
    return Camera::ScreenToWorld(*_scene, _input.pointerScreen).x;
  };
  const float x = onButton();
  Step(0.02, true);
  Pointer(x - 1, true);  // the button moves along under the finger
  onButton();
  Step(0.02, false);
  EXPECT_EQ(Application::ActiveSceneName(), "LevelSelect");

  onButton();  // a tap still opens it
  Step(0.02, true);
  Step(0.02, false);
  EXPECT_EQ(Application::ActiveSceneName(), "Shallows");
}

}  // namespace
}  // namespace tw::game
