#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/frontend/frontend_scene_fixture.h"
#include "game/frontend/help_banners.h"
#include "game/frontend/transition.h"

namespace tw::game {
namespace {

// A level's front: the banner holder, and a transition of two pieces whose first carries the
// button that dismisses it. Both pieces start hidden; the transition shows them.
constexpr const char* LevelFront = R"(
  {"name": "Banners",
   "behaviours": [{"type": "UIRect", "_size": [600, 200]},
                  {"type": "HelpBanners", "_buildBanner": "Banners/Build", "_wavesBanner": "Banners/Waves"}],
   "children": [{"name": "Build", "active": false}, {"name": "Waves", "active": false}]},
  {"name": "Transition",
   "behaviours": [{"type": "Transition", "_partsOfTransition": ["Transition/Cover", "Transition/Title"]}],
   "children": [
     {"name": "Cover", "active": false,
      "behaviours": [{"type": "UIRect", "_size": [1920, 1080]}, {"type": "UIButton", "_target": "Transition", "_operation": "Close"}]},
     {"name": "Title", "active": false}]})";

class TransitionTest : public FrontendSceneTest {
 protected:
  void SetUp() override {
    FrontendSceneTest::SetUp();
    WriteScene("Level1", LevelFront);
    WriteScene("Menu", R"({"name": "Logo"})");
    Load("Level1");
  }

  bool PartsShown() const { return Find("Transition/Cover").ActiveSelf() && Find("Transition/Title").ActiveSelf(); }
  bool PartsHidden() const { return !Find("Transition/Cover").ActiveSelf() && !Find("Transition/Title").ActiveSelf(); }
  bool BuildBannerUp() const { return Find("Banners/Build").ActiveSelf(); }
};

TEST_F(TransitionTest, ATapOnTheCoverDismissesItOnlyAfterItsReleaseAndAFixedStep) {
  // Before the first start the level runs at half speed: a fixed step every second tick here.
  Time::SetScale(0.5f);
  EXPECT_TRUE(PartsShown());
  EXPECT_FALSE(Transition::IsClosed());

  Step(0.02, true);  // the press: nothing may take it as a tap on the level
  EXPECT_FALSE(Transition::IsClosed());
  Step(0.02, false);  // the release clicks the cover's button
  EXPECT_FALSE(Transition::IsClosed());
  EXPECT_TRUE(PartsShown());
  Step();  // no fixed step has passed since the click
  EXPECT_FALSE(Transition::IsClosed());
  EXPECT_FALSE(BuildBannerUp());

  Step();
  EXPECT_TRUE(Transition::IsClosed());
  EXPECT_TRUE(PartsHidden());
  EXPECT_TRUE(BuildBannerUp());
  EXPECT_FLOAT_EQ(Find("Banners").LocalPosition().y, -400);
  EXPECT_FALSE(Find("Banners/Waves").ActiveSelf());
}

TEST_F(TransitionTest, CloseDuringAPressWaitsForTheRelease) {
  Step(0.02, true);
  Get<Transition>("Transition").Close();
  for (int i = 0; i < 5; ++i) Step(0.02, true);
  EXPECT_FALSE(Transition::IsClosed());
  EXPECT_TRUE(PartsShown());

  Step(0.02, false);
  EXPECT_FALSE(Transition::IsClosed());
  Step();
  EXPECT_TRUE(Transition::IsClosed());
  EXPECT_TRUE(PartsHidden());
}

TEST_F(TransitionTest, ClosingTwiceEndsBothRoutinesTheSameWayAndStartsTheBuildBannerTwice) {
  _input.pointerScreen = {-100, -100};  // off the cover, so its button adds no third call
  Step(0.02, true);
  Transition& transition = Get<Transition>("Transition");
  transition.Close();
  transition.Close();
  EXPECT_EQ(_scene->Routines().ActiveCount(), 2u);
  Step(0.02, false);
  Step();
  EXPECT_TRUE(Transition::IsClosed());
  EXPECT_TRUE(PartsHidden());
  // Both dismissals ended; each left a build banner routine on the holder.
  EXPECT_EQ(_scene->Routines().ActiveCount(), 2u);
  for (int i = 0; i < 80; ++i) Step();
  EXPECT_EQ(_scene->Routines().ActiveCount(), 0u);
  EXPECT_FALSE(BuildBannerUp());
}

TEST_F(TransitionTest, TheFlagOutlivesItsSceneUntilTheNextTransitionIsCreated) {
  Step(0.02, true);
  Step(0.02, false);
  Step();
  ASSERT_TRUE(Transition::IsClosed());

  Load("Menu");
  EXPECT_TRUE(Transition::IsClosed());
  // Retrying from the pause menu reloads the level: its transition stands again.
  Load("Level1");
  EXPECT_FALSE(Transition::IsClosed());
  EXPECT_TRUE(PartsShown());
}

}  // namespace
}  // namespace tw::game
