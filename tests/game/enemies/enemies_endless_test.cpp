#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/time.h"
#include "engine/ui/ui_label.h"
#include "game/enemies/endless_mix.h"
#include "game/enemies/enemies_level_fixture.h"
#include "game/level/bar_panel.h"

namespace tw::game::testing {
namespace {

// The endless level: one counter composing its own waves from five fish kinds, named after the
// fields that hold them, on the Lane route.
class EndlessTest : public EnemiesTest {
 protected:
  void SetUp() override {
    EnemiesTest::SetUp();
    for (const char* kind : {"Kind1", "Kind2", "Kind3", "Kind4", "Boss"})
      WriteFish(kind, {{"_maxSpeed", 2}, {"_hitPoints", 3}, {"_reward", 1}});
  }

  void LoadEndless(int firstWave = 0) {
    json entities = EnemyLevel({});
    for (json& entity : entities) {
      if (entity["name"] != "Waves") continue;
      json& counter = entity["behaviours"][0];
      counter.update({{"_endless", true},
                      {"_enemy1", "Kind1"},
                      {"_enemy2", "Kind2"},
                      {"_enemy3", "Kind3"},
                      {"_enemy4", "Kind4"},
                      {"_boss", "Boss"}});
      if (firstWave != 0) counter["_firstWave"] = firstWave;
    }
    Load(entities);
    Tick();
  }

  std::string Label() const { return BehaviourOf<UILabel>("Counter/Label")->GetText(); }

  // The fish in the scene, oldest first, by template name.
  std::vector<std::string> Made() const {
    std::vector<std::string> names;
    for (Entity* root : _scene->Roots()) {
      if (!root->IsDestroyed() && root->GetBehaviour<Enemy>()) names.push_back(root->Name());
    }
    return names;
  }

  // Ticks until `count` fish have been made, noting the game time since the wave began at which
  // each new one appeared.
  std::vector<double> SpawnTimes(std::size_t count) {
    const double start = Time::Clock();
    std::vector<double> times(Made().size(), 0.0);
    for (int i = 0; i < 2000 && times.size() < count; ++i) {
      Tick();
      while (times.size() < Made().size()) times.push_back(Time::Clock() - start);
    }
    return times;
  }

  // Kills every fish there is once all have passed the start marker.
  void KillAll() {
    std::vector<Enemy*> fish;
    for (Entity* root : _scene->Roots()) {
      if (Enemy* enemy = root->IsDestroyed() ? nullptr : root->GetBehaviour<Enemy>();
          enemy && EnemyField(*enemy, "_hitPoints") > 0) {
        fish.push_back(enemy);
      }
    }
    for (Enemy* enemy : fish) TickUntilActive(*enemy);
    for (Enemy* enemy : fish) enemy->takeDamage(100);
  }
};

std::vector<std::string> Repeat(std::vector<std::pair<const char*, int>> runs) {
  std::vector<std::string> names;
  for (auto [name, count] : runs) names.insert(names.end(), static_cast<std::size_t>(count), name);
  return names;
}

struct EndlessCase {
  int wave;
  std::vector<std::string> entries;
};

class EndlessCompositionTest : public EndlessTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessCompositionTest, TheWaveIsComposedByItsRowInTheOrderItsFishCome) {
  LoadEndless(GetParam().wave);
  StartLevel();
  const json wave = CounterField("_endlessWave");
  std::vector<std::string> entries;
  for (const json& entry : wave) entries.push_back(entry.get<std::string>());
  EXPECT_EQ(entries, GetParam().entries) << "wave " << GetParam().wave;
  EXPECT_EQ(CounterField("_enemyCount"), GetParam().entries.size());
  EXPECT_EQ(Label(), "ENDLESS : " + std::to_string(GetParam().wave + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Waves, EndlessCompositionTest,
    ::testing::Values(
        EndlessCase{0, Repeat({{"Kind1", 4}, {"Kind2", 3}, {"Kind3", 1}})},
        EndlessCase{1, Repeat({{"Kind1", 4}, {"Kind2", 4}, {"Kind3", 1}, {"Kind4", 1}})},
        EndlessCase{14, Repeat({{"Boss", 1}, {"Kind1", 15}})},
        EndlessCase{15, Repeat({{"Kind1", 14}, {"Kind2", 5}, {"Kind3", 1}, {"Kind4", 4}})},
        EndlessCase{29, Repeat({{"Boss", 2}, {"Kind1", 20}})}, EndlessCase{44, Repeat({{"Boss", 3}, {"Kind1", 30}})},
        EndlessCase{103, Repeat({{"Kind1", 2 * 6 + 14}, {"Kind2", 2 * 6 + 6}, {"Kind3", 6 + 4}, {"Kind4", 2 * 6 + 6}})}));

TEST_F(EndlessTest, TheFirstWavePaysTwentyAndSendsAFishEveryHalfSecond) {
  LoadEndless();
  EXPECT_EQ(Label(), "ENDLESS : 1");
  EXPECT_TRUE(Made().empty());
  StartLevel();
  EXPECT_EQ(BarPanel::Money(), 1020);
  ASSERT_EQ(Made().size(), 1u);  // the first at once, in the call that begins the wave
  const std::vector<double> times = SpawnTimes(8);
  ASSERT_EQ(times.size(), 8u);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.5 * i, 1e-6) << i;
  EXPECT_EQ(Made(), Repeat({{"Kind1", 4}, {"Kind2", 3}, {"Kind3", 1}}));
  Tick(60);
  EXPECT_EQ(Made().size(), 8u);
}

TEST_F(EndlessTest, ABossWaitsASecondBeforeItsEscortComesEveryHalfSecond) {
  LoadEndless(14);
  StartLevel();
  const std::vector<double> times = SpawnTimes(16);
  ASSERT_EQ(times.size(), 16u);
  EXPECT_NEAR(times[0], 0, 1e-6);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i], 1 + 0.5 * (i - 1), 1e-6) << i;
  EXPECT_EQ(Made().front(), "Boss");
}

TEST_F(EndlessTest, TheNextWaveBeginsInTheTickTheLastFishEndsAndTheLevelIsNeverPassed) {
  LoadEndless();
  StartLevel();
  SpawnTimes(8);
  KillAll();
  // Killed in this very tick: the count and label moved on and wave 1 began, paying again.
  EXPECT_EQ(CounterField("_currentCount"), 1);
  EXPECT_EQ(Label(), "ENDLESS : 2");
  EXPECT_EQ(CounterField("_enemyCount"), 10);
  EXPECT_EQ(BarPanel::Money(), 1020 + 8 + 20);
  EXPECT_FALSE(Passed());
  // The routine of wave 0 is still waiting after its last fish; it must not send any of wave 1's.
  // 5.5 s on, wave 0's dead are gone and wave 1's slow fish are all out, none yet at the base.
  const double start = Time::Clock();
  while (Time::Clock() - start < 5.5) Tick();
  EXPECT_EQ(Made(), Repeat({{"Kind1", 4}, {"Kind2", 4}, {"Kind3", 1}, {"Kind4", 1}}));
  EXPECT_EQ(CounterField("_currentCount"), 1);
  EXPECT_FALSE(Passed());
}

// Every row of the composition table, each count written as perK * k + base, checked at k = 0 and
// k = 2 so that both the fixed part and the growth of every entry are seen.
struct EndlessRow {
  int r;
  int perK[4];
  int base[4];
  int totalPerK, totalBase;
};

constexpr EndlessRow EndlessTable[] = {
    {0, {10, 2, 0, 4}, {4, 3, 1, 0}, 16, 8},  {1, {6, 4, 1, 7}, {4, 4, 1, 1}, 18, 10},
    {2, {9, 1, 2, 6}, {5, 4, 1, 2}, 18, 12},  {3, {5, 2, 2, 9}, {5, 4, 2, 3}, 18, 14},
    {4, {7, 2, 3, 5}, {5, 4, 3, 3}, 17, 15},  {5, {4, 1, 0, 4}, {8, 4, 1, 3}, 9, 16},
    {6, {6, 0, 0, 3}, {8, 5, 2, 3}, 9, 18},   {7, {5, 1, 1, 1}, {7, 5, 2, 6}, 8, 20},
    {8, {7, 0, 1, 0}, {7, 6, 3, 6}, 8, 22},   {9, {6, 0, 0, 1}, {10, 4, 5, 5}, 7, 24},
    {10, {2, 0, 1, 2}, {12, 5, 1, 7}, 5, 25}, {11, {2, 2, 1, 1}, {14, 4, 2, 6}, 6, 26},
    {12, {4, 2, 1, 2}, {12, 6, 3, 7}, 9, 28}, {13, {2, 2, 1, 2}, {14, 6, 4, 6}, 7, 30},
};

TEST(EndlessMixTest, EveryOrdinaryRowSendsItsCountsAtTwoWavesOfTheCycle) {
  for (const EndlessRow& row : EndlessTable) {
    for (int k : {0, 2}) {
      const int n = 15 * k + row.r;
      const EndlessMix mix = EndlessMixOf(n);
      const int got[4] = {mix.enemy1, mix.enemy2, mix.enemy3, mix.enemy4};
      for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(got[kind], row.perK[kind] * k + row.base[kind]) << "wave " << n << ", kind " << kind + 1;
      }
      EXPECT_EQ(mix.boss, 0) << "wave " << n;
      EXPECT_EQ(mix.Total(), row.totalPerK * k + row.totalBase) << "wave " << n;
    }
  }
}

// Row 14: k + 1 bosses, and an escort that grows with n div 10.
TEST(EndlessMixTest, TheBossRowSendsItsBossesAndEscortAtTwoWavesOfTheCycle) {
  for (auto [n, bosses, escort] : {std::tuple{14, 1, 15}, std::tuple{44, 3, 30}}) {
    const EndlessMix mix = EndlessMixOf(n);
    EXPECT_EQ(mix.boss, bosses) << "wave " << n;
    EXPECT_EQ(mix.enemy1, escort) << "wave " << n;
    EXPECT_EQ(mix.Total(), bosses + escort) << "wave " << n;
  }
}

}  // namespace
}  // namespace tw::game::testing
