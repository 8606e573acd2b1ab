/*
 * Hits a level's base and checks what follows in the label, the animator, the sounds and the
 * controller's lost state. LoadLevel loads the level with a given health and starts it, so the
 * tests only call takeDamage and read the results.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/ui_label.h"
#include "game/level/bar_panel.h"
#include "game/level/base.h"
#include "game/level/grid_ui.h"
#include "game/level/level_play_fixture.h"

namespace tw::game::testing {
namespace {

class BaseTest : public LevelPlayTest {
 protected:
  void LoadLevel(int health = 10) {
    Load(LevelEntities({200}, health));
    Tick();
    _base = BehaviourOf<Base>("Base");
    BehaviourOf<GridUI>("Controller")->PauseButton();
    // Reading the started sounds also forgets them, so this drops those of loading and starting,
    // and later checks see only what a hit causes.
    Started("");
  }

  std::string HealthShown() const { return BehaviourOf<UILabel>("UI/Bar/Health/Text")->GetText(); }
  Animator* BaseAnimator() const { return BehaviourOf<Animator>("Base"); }
  bool Lost() const { return FieldOf<GridUI>("Controller", "_gameOver") == true; }

  // Belongs to the loaded scene; null until LoadLevel has run.
  Base* _base = nullptr;
};

TEST_F(BaseTest, EachHitSoundsUntilTheTenthDestroysTheBaseAndLosesTheLevel) {
  LoadLevel();
  EXPECT_EQ(HealthShown(), "10/10");
  for (int health = 9; health >= 1; --health) {
    _base->takeDamage(1);
    EXPECT_EQ(HealthShown(), std::to_string(health) + "/10");
    EXPECT_EQ(BaseAnimator()->GetInteger("Health"), health);
    // The hits down to 2 sound alike; the one that leaves a single point has its own sound.
    EXPECT_EQ(Started("sfx/"), std::vector<std::string>{health > 1 ? "sfx/s3" : "sfx/s4"}) << health;
    EXPECT_FALSE(Lost());
  }
  EXPECT_FALSE(Shown("Base/Wreck"));

  _base->takeDamage(1);
  EXPECT_TRUE(Lost());
  EXPECT_EQ(HealthShown(), "0/10");
  EXPECT_TRUE(Shown("Base/Wreck"));
  EXPECT_FALSE(BaseAnimator()->Enabled());
  EXPECT_TRUE(Started("sfx/").empty());  // the lost music says it
  EXPECT_EQ(Started("music/"), std::vector<std::string>{"music/m3"});
}

TEST_F(BaseTest, AnOverkillShowsZeroAndLaterHitsChangeNothingVisible) {
  LoadLevel();
  _base->takeDamage(15);
  EXPECT_EQ(HealthShown(), "0/10");
  // Only the label stops at zero. The animator and the field get the plain difference, 10 - 15 =
  // -5, and the next hit takes it to -7.
  EXPECT_EQ(BaseAnimator()->GetInteger("Health"), -5);
  EXPECT_TRUE(Lost());
  Started("");

  _base->takeDamage(2);
  EXPECT_EQ(HealthShown(), "0/10");
  EXPECT_EQ(FieldOf<Base>("Base", "_health"), -7);
  EXPECT_TRUE(Started("").empty());
  EXPECT_TRUE(_errors.empty()) << Joined(_errors);
}

TEST_F(BaseTest, TheStartingHealthFromTheLevelDataIsShown) {
  LoadLevel(4);
  EXPECT_EQ(HealthShown(), "4/10");
  _base->takeDamage(2);
  EXPECT_EQ(HealthShown(), "2/10");
}

}  // namespace
}  // namespace tw::game::testing
