#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_label.h"
#include "game/enemies/enemies_level_fixture.h"
#include "game/level/bar_panel.h"

namespace tw::game::testing {
namespace {

class WaveCounterTest : public EnemiesTest {
 protected:
  std::string Label() const { return BehaviourOf<UILabel>("Counter/Label")->GetText(); }
  float LabelHeight() const { return Find("Counter/Label")->LocalPosition().y; }
  float LabelAlpha() const { return BehaviourOf<UILabel>("Counter/Label")->GetColor().a; }

  void Kill(Enemy& fish) {
    TickUntilActive(fish);
    fish.takeDamage(100);
  }

  // The newest fish that is still swimming (not dying).
  Enemy* Swimming() const {
    std::vector<Entity*> fish = All("Sardine");
    for (auto it = fish.rbegin(); it != fish.rend(); ++it) {
      Enemy* enemy = (*it)->GetBehaviour<Enemy>();
      if (EnemyField(*enemy, "_hitPoints") > 0) return enemy;
    }
    return nullptr;
  }
};

TEST_F(WaveCounterTest, EachWaveBeginsTheMomentTheLastFishOfTheOneBeforeEndsAndTheLastPassesTheLevel) {
  LoadWaves({WaveOf({"Sardine"}, 5, 10), WaveOf({"Sardine", "Sardine"}, 0.5f, 20), WaveOf({"Sardine"}, 1, 30)});
  StartLevel();
  EXPECT_EQ(BarPanel::Money(), 1010);
  EXPECT_EQ(CounterField("_currentCount"), 1);
  EXPECT_EQ(CounterField("_enemyCount"), 1);
  ASSERT_EQ(All("Sardine").size(), 1u);

  // Wave 1's spawner still waits 5 s after its fish: wave 2 does not wait for it.
  Kill(*Swimming());
  EXPECT_EQ(BarPanel::Money(), 1010 + 15 + 20);
  EXPECT_EQ(CounterField("_currentCount"), 2);
  EXPECT_EQ(CounterField("_enemyCount"), 2);
  EXPECT_EQ(All("Sardine").size(), 2u);  // the dying one and the first of wave 2

  Tick(25);
  Kill(*Swimming());
  EXPECT_EQ(CounterField("_currentCount"), 2);
  EXPECT_EQ(CounterField("_enemyCount"), 1);
  Kill(*Swimming());
  EXPECT_EQ(CounterField("_currentCount"), 3);
  EXPECT_EQ(BarPanel::Money(), 1045 + 15 + 15 + 30);
  EXPECT_FALSE(Passed());

  Kill(*Swimming());
  EXPECT_TRUE(Passed());
  EXPECT_EQ(SettingsStore::GetInt("LevelLock", 0), 2);
}

// The lint refuses such entries; should one slip through, the level still goes on past it.
TEST_F(WaveCounterTest, AnEntryThatIsNoFishCountsAsEndedAndTheLevelGoesOn) {
  LoadWaves({WaveOf({"Splash"}), WaveOf({"Sardine"})});
  _errors.clear();
  StartLevel();
  EXPECT_EQ(CounterField("_currentCount"), 2);
  ASSERT_EQ(_errors.size(), 1u);
  EXPECT_NE(_errors[0].find("_enemies element 0 has no Enemy on its root"), std::string::npos) << _errors[0];
  Kill(*Swimming());
  EXPECT_TRUE(Passed());
}

TEST_F(WaveCounterTest, TheEnemiesOfAWaveComeAtItsIntervalAfterItsRewardIsPaid) {
  WriteFish("Buoy", {{"_maxSpeed", 0}});
  LoadWaves({WaveOf({"Buoy", "Buoy", "Buoy", "Buoy"}, 1.5f, 25)});
  StartLevel();
  const double start = Time::Clock();
  EXPECT_EQ(BarPanel::Money(), 1025);
  std::vector<double> made{0};
  ASSERT_EQ(All("Buoy").size(), 1u);
  for (int i = 0; i < 300; ++i) {
    Tick();
    if (All("Buoy").size() > made.size()) made.push_back(Time::Clock() - start);
  }
  ASSERT_EQ(made.size(), 4u);
  for (std::size_t i = 0; i < made.size(); ++i) EXPECT_NEAR(made[i], 1.5 * i, 1e-6) << i;
  EXPECT_EQ(BarPanel::Money(), 1025);
}

TEST_F(WaveCounterTest, TheLabelSlidesUpAndShowsTheNewCountFromTheTopOfItsSlide) {
  LoadWaves({WaveOf({"Sardine"}), WaveOf({"Sardine"}), WaveOf({"Sardine"})});
  EXPECT_TRUE(Shown("Counter"));
  EXPECT_EQ(Label(), "WAVE : 0/3");
  EXPECT_EQ(LabelHeight(), LabelY);

  const float restAlpha = LabelAlpha();
  StartLevel();
  Tick(10);  // 12 units up: half faded, so it never shows outside its pill
  EXPECT_NEAR(LabelAlpha(), restAlpha * 0.5f, 1e-3);
  Tick(40);  // 60 units a second of game time
  EXPECT_NEAR(LabelHeight(), LabelY + 60, 1e-3);
  EXPECT_EQ(LabelAlpha(), 0);
  Tick(17);  // 80 units take 4/3 s: it lands on the top in the 67th tick
  EXPECT_EQ(LabelHeight(), LabelY + 80);
  EXPECT_EQ(Label(), "WAVE : 0/3");
  Tick();
  EXPECT_EQ(Label(), "WAVE : 1/3");
  EXPECT_EQ(LabelHeight(), LabelY + 80);
  Tick(66);
  EXPECT_GT(LabelHeight(), LabelY);
  EXPECT_GT(LabelAlpha(), 0);
  Tick();
  EXPECT_EQ(LabelHeight(), LabelY);
  EXPECT_EQ(LabelAlpha(), restAlpha);
  Tick(10);
  EXPECT_EQ(LabelHeight(), LabelY);
  EXPECT_EQ(Label(), "WAVE : 1/3");
}

}  // namespace
}  // namespace tw::game::testing
