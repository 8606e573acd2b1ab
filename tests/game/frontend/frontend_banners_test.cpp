/*
 * Checks the moving pieces of the menus and level scenes: help banners, the pop-in of a panel, the
 * sliding level banner and two small helpers. Each fixture writes a scene as JSON, loads it and
 * advances it with Step, then compares positions, scales and pictures with values worked out by
 * hand. Time::SetScale separates the two clocks: the help banners and the pop-in go on at scale 0,
 * while the level banner and the drifting cloud stand still.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/frontend/frontend_scene_fixture.h"
#include "game/frontend/help_banners.h"

namespace tw::game {
namespace {

// Where the holder stands after the given number of 0.02-second waits of one banner routine:
// up from -400 in steps of 10, straight back down, the last step at -390.
float BannerYAfter(int waits) {
  // Wait 40 gives 0, the top, and wait 41 gives -10. Waits 79 and 80 both give -390, because the
  // 80th only hides the banner and moves nothing.
  if (waits <= 40) return -400.0f + 10.0f * static_cast<float>(waits);
  return -10.0f * static_cast<float>(std::min(waits, 79) - 40);
}

class HelpBannersTest : public FrontendSceneTest {
 protected:
  void SetUp() override {
    FrontendSceneTest::SetUp();
    // Both banners start inactive under one holder, which is the entity that moves. Its x of 25
    // and z of 3 are there so that a routine overwriting more than y would be noticed.
    WriteScene("Level1", R"(
      {"name": "Canvas", "behaviours": [{"type": "UIRect", "_size": [1920, 1080]}],
       "children": [
         {"name": "Banners", "position": [25, 0, 3],
          "behaviours": [{"type": "UIRect", "_verticalAnchor": "bottom", "_size": [600, 200]},
                         {"type": "HelpBanners", "_buildBanner": "Canvas/Banners/Build", "_wavesBanner": "Canvas/Banners/Waves"}],
          "children": [{"name": "Build", "active": false}, {"name": "Waves", "active": false}]}]})");
    WriteScene("Empty", R"({"name": "Nothing"})");
    Load("Level1");
  }

  Entity& Holder() const { return Find("Canvas/Banners"); }
  bool Shown(const char* banner) const { return Find(std::string("Canvas/Banners/") + banner).ActiveSelf(); }
};

TEST_F(HelpBannersTest, ABannerRisesAndSinksInRealTimeWhileTheGameIsPaused) {
  // With the game's clock stopped, only a routine that waits in real time can get through its 80
  // steps.
  Time::SetScale(0);
  HelpBanners::ShowBuildBanner();
  EXPECT_TRUE(Shown("Build"));
  EXPECT_FLOAT_EQ(Holder().LocalPosition().y, -400);
  for (int tick = 1; tick <= 80; ++tick) {
    Step();
    SCOPED_TRACE("after tick " + std::to_string(tick));
    EXPECT_FLOAT_EQ(Holder().LocalPosition().y, BannerYAfter(tick));
    EXPECT_EQ(Shown("Build"), tick < 80);
  }
  // Only y moves: x and z stay as the scene set them.
  EXPECT_FLOAT_EQ(Holder().LocalPosition().x, 25);
  EXPECT_FLOAT_EQ(Holder().LocalPosition().z, 3);
  EXPECT_FALSE(Shown("Waves"));
  // The routine has to finish when it hides the banner, not stay behind waiting.
  EXPECT_EQ(_scene->Routines().ActiveCount(), 0u);
}

TEST_F(HelpBannersTest, TheHolderMovesByReferencePixelsOnTheCanvas) {
  UIRect& rect = Get<UIRect>("Canvas/Banners");
  HelpBanners::ShowWavesBanner();
  const float lowered = rect.ReferenceRect().y;
  for (int tick = 0; tick < 40; ++tick) Step();
  ASSERT_FLOAT_EQ(Holder().LocalPosition().y, 0);
  EXPECT_FLOAT_EQ(lowered - rect.ReferenceRect().y, 400);  // canvas y grows downward
}

TEST_F(HelpBannersTest, TwoBannersCloseTogetherBothDriveTheHolderAndEachHidesOnlyItsOwn) {
  HelpBanners::ShowBuildBanner();
  for (int tick = 0; tick < 20; ++tick) Step();
  HelpBanners::ShowWavesBanner();
  // The build banner had lifted the holder to -200 by its 20th tick; starting the waves banner
  // puts it back to -400 at once.
  EXPECT_FLOAT_EQ(Holder().LocalPosition().y, -400);  // set last
  for (int tick = 1; tick <= 80; ++tick) {
    Step();
    SCOPED_TRACE("after tick " + std::to_string(tick) + " of the waves banner");
    // Both set the holder each tick; the waves routine was started later, so it sets it last.
    EXPECT_FLOAT_EQ(Holder().LocalPosition().y, BannerYAfter(tick));
    // The build routine is already 20 ticks in, so it hides its banner after 60 more, while the
    // waves banner keeps its full 80.
    EXPECT_EQ(Shown("Build"), tick < 60);
    EXPECT_EQ(Shown("Waves"), tick < 80);
  }
}

TEST_F(HelpBannersTest, WithoutAHolderTheBannersAreRefusedWithAnError) {
  Load("Empty");  // the recorded holder went with its scene
  HelpBanners::ShowBuildBanner();
  HelpBanners::ShowWavesBanner();
  EXPECT_TRUE(LoggedPart("ShowBuildBanner: the scene has no HelpBanners")) << LogText();
  EXPECT_TRUE(LoggedPart("ShowWavesBanner: the scene has no HelpBanners")) << LogText();
}

class EnableCeremonyTest : public FrontendSceneTest {
 protected:
  // The two variants need scene names of their own, since a scene is kept once it is read. The
  // panel starts inactive so that SetActive(true) in the test is what begins the pop-in.
  void Make(bool unscaled) {
    const std::string scene = unscaled ? "MenuUnscaled" : "Menu";
    WriteScene(scene, std::string(R"(
      {"name": "Panel", "active": false, "scale": [2, 3, 1],
       "behaviours": [{"type": "UIRect"}, {"type": "EnableCeremony", "_unscaled": )") +
                          (unscaled ? "true" : "false") + "}]}");
    Load(scene);
    Time::SetScale(0);  // a pop-in plays while the game is held
  }
  Vec3 Scale() const { return Find("Panel").LocalScale(); }
  void ExpectScale(Vec3 expected) const {
    EXPECT_NEAR(Scale().x, expected.x, 1e-5);
    EXPECT_NEAR(Scale().y, expected.y, 1e-5);
    EXPECT_NEAR(Scale().z, expected.z, 1e-5);
  }
};

TEST_F(EnableCeremonyTest, APopInRunsFiveStepsAndEndsAtTheRestingScale) {
  Make(false);
  Find("Panel").SetActive(true);
  // As shares of the resting scale {2, 3, 1}, x runs 0.5, 0.5, 0.6, 0.8, 1 and y runs 0.6, 0.6,
  // 0.7, 0.9, 1; z is left alone. The first entry is checked before any Step, so showing the panel
  // must set it at once.
  const std::vector<Vec3> steps = {{1, 1.8f, 1}, {1, 1.8f, 1}, {1.2f, 2.1f, 1}, {1.6f, 2.7f, 1}, {2, 3, 1}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    ExpectScale(steps[i]);
    Step(0.03);
  }
  EXPECT_EQ(_scene->Routines().ActiveCount(), 0u);
  ExpectScale({2, 3, 1});
}

TEST_F(EnableCeremonyTest, HiddenMidwayAndShownAgain) {
  struct Case {
    bool unscaled;
    Vec3 end;
  };
  // The scaled pop-in takes the scale it finds when shown as its resting one: hidden at {1, 1.8,
  // 1}, it ends there the next time. The unscaled one ignores the panel's own scale and grows from
  // {0.5, 0.6, 1} to {1, 1, 1}.
  for (const Case& c : {Case{false, {1, 1.8f, 1}}, Case{true, {1, 1, 1}}}) {
    SCOPED_TRACE(c.unscaled ? "unscaled" : "scaled");
    Make(c.unscaled);
    Find("Panel").SetActive(true);
    Step(0.03);
    Find("Panel").SetActive(false);  // stops the pop-in at its smallest
    // Ten steps are more than the whole pop-in needs, so a routine that went on while hidden would
    // change the scale here.
    for (int i = 0; i < 10; ++i) Step(0.03);
    ExpectScale(c.unscaled ? Vec3{0.5f, 0.6f, 1} : Vec3{1, 1.8f, 1});
    Find("Panel").SetActive(true);
    for (int i = 0; i < 10; ++i) Step(0.03);
    ExpectScale(c.end);
  }
}

class LevelBannerTest : public FrontendSceneTest {
 protected:
  // A level scene of its own name each time: the data folder keeps a scene once it is read.
  void Make(const std::string& scene, float animationTime) {
    // The scene lists itself second, after Level1, so its level index is 1 and the banner must
    // show front/level1. The y of 50 lies between the slide's ends and must give way to
    // _startYPosition.
    WriteScene(scene, R"(
      {"name": "Manager", "behaviours": [{"type": "LevelManager", "_sceneNames": ["Level1", ")" +
                          scene + R"("]}]},
      {"name": "Banner", "position": [7, 50, 2],
       "behaviours": [{"type": "UIRect"}, {"type": "UIImage"},
                      {"type": "LevelBanner", "_images": ["front/level0", "front/level1"],
                       "_startYPosition": -300, "_endYPosition": 120.7, "_animationTime": )" +
                          std::to_string(animationTime) + "}]}");
    Load(scene);
  }
  Vec3 Position() const { return Find("Banner").LocalPosition(); }
};

TEST_F(LevelBannerTest, TheSlideLandsExactlyOnItsEndWhateverTheTicks) {
  struct Case {
    std::string title;
    float animationTime;
    std::vector<float> scales;  // one tick of 0.0173 s of real time each
  };
  // Each list of scales adds up to more game time than its slide lasts. At half speed, 30 ticks
  // give 30 * 0.0173 * 0.5 = 0.26 s for a slide of 0.2 s.
  const std::vector<Case> cases = {
      {"default length at half speed", 0.2f, std::vector<float>(30, 0.5f)},
      {"uneven speeds and a pause", 0.2f, {1, 3, 0, 0.5f, 2, 1, 3, 3, 0.25f, 1, 3, 3, 3}},
      {"one long tick", 0.01f, {3, 1, 1}},
      {"no length at all, held first", 0, {0, 1, 1}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.title);
    Make("Slide" + std::to_string(i), c.animationTime);
    bool landed = false;
    for (float scale : c.scales) {
      Time::SetScale(scale);
      Step(0.0173);
      const Vec3 at = Position();
      EXPECT_FALSE(std::isnan(at.y));
      EXPECT_GE(at.y, -300);
      EXPECT_LE(at.y, 120.7f);
      landed = landed || at.y == 120.7f;
      if (landed) {
        // Compared exactly, because a slide that adds up steps could stop a little short of its
        // end or run past it.
        EXPECT_EQ(at.y, 120.7f);  // and it stays
      }
      EXPECT_FLOAT_EQ(at.x, 7);
      EXPECT_FLOAT_EQ(at.z, 2);
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(Get<UIImage>("Banner").GetSprite(), Picture("front/level1"));
  }
}

TEST_F(LevelBannerTest, TheSlideStartsAtItsStartAndMovesInGameTime) {
  Make("Level2", 0.2f);
  Time::SetScale(0);
  Step(0.05);
  EXPECT_FLOAT_EQ(Position().y, -300);
  Time::SetScale(0.5f);
  Step(0.05);  // 0.025 s of a 0.2 s slide over 420.7 units
  // 0.025 of 0.2 s is one eighth of the way: -300 + 52.6 = -247.4.
  EXPECT_NEAR(Position().y, -300 + 420.7f / 8, 1e-3);
}

class FrontendHelpersTest : public FrontendSceneTest {};

TEST_F(FrontendHelpersTest, WaterPatternUntintsItsSpriteAndTempMoveLeftDriftsAlongItsOwnX) {
  WriteScene("Sea", R"(
    {"name": "Water", "behaviours": [{"type": "SpriteRenderer"}, {"type": "WaterPattern"}]},
    {"name": "Bare", "behaviours": [{"type": "WaterPattern"}]},
    {"name": "Cloud", "position": [1, 2], "rotation": 90, "scale": 4, "behaviours": [{"type": "TempMoveLeft"}]})");
  Load("Sea");
  SpriteRenderer& water = Get<SpriteRenderer>("Water");
  // Any tint but white will do; the step has to clear it.
  water.SetMaterialColor({0.2f, 0.3f, 0.4f, 0.5f});
  Time::SetScale(0.5f);
  Step(0.1);
  EXPECT_EQ(water.MaterialColor(), Color::White());
  EXPECT_TRUE(LoggedPart("Bare: WaterPattern needs a SpriteRenderer")) << LogText();
  // Turned a quarter left, its own left is world down; the scale does not stretch the step.
  EXPECT_NEAR(Find("Cloud").WorldPosition().x, 1, 1e-5);
  // 0.1 s at half speed is 0.05 s of game time, which at 1 unit a second moves the cloud 0.05.
  // Were the scale of 4 applied, it would move 0.2.
  EXPECT_NEAR(Find("Cloud").WorldPosition().y, 2 - 0.05, 1e-5);
  Time::SetScale(0);
  Step(0.1);
  EXPECT_NEAR(Find("Cloud").WorldPosition().y, 2 - 0.05, 1e-5);
}

}  // namespace
}  // namespace tw::game
