// The stars of a pass and the endless level's best wave: how they are earned, stored under keys of
// their own, and never lowered by a worse run.
#include <gtest/gtest.h>

#include "engine/settings/settings_store.h"
#include "game/frontend/level_records.h"
#include "support/engine_fixture.h"

namespace tw::game {
namespace {

class LevelRecordsTest : public testing::EngineTest {};

TEST_F(LevelRecordsTest, StarsGoByTheHealthLeftOfFull) {
  struct Case {
    int health, full, stars;
  };
  for (const Case& c : {Case{10, 10, 3}, Case{9, 10, 2}, Case{6, 10, 2}, Case{5, 10, 1}, Case{1, 10, 1}, Case{20, 20, 3},
                        Case{12, 20, 2}, Case{11, 20, 1}, Case{3, 3, 3}, Case{2, 3, 2}, Case{1, 3, 1}}) {
    EXPECT_EQ(LevelRecords::StarsFor(c.health, c.full), c.stars) << c.health << " of " << c.full;
  }
}

TEST_F(LevelRecordsTest, ARecordIsRaisedButNeverLowered) {
  EXPECT_EQ(LevelRecords::Stars("Level1"), 0);
  LevelRecords::KeepStars("Level1", 2);
  EXPECT_EQ(SettingsStore::GetInt("Stars.Level1", 0), 2);
  LevelRecords::KeepStars("Level1", 1);
  EXPECT_EQ(LevelRecords::RunStars(), 1);  // the panel shows the run's own stars
  EXPECT_EQ(LevelRecords::Stars("Level1"), 2);
  LevelRecords::KeepStars("Level1", 3);
  EXPECT_EQ(LevelRecords::Stars("Level1"), 3);
  EXPECT_EQ(LevelRecords::Stars("Level2"), 0);

  LevelRecords::KeepWave("Endless", 12);
  LevelRecords::KeepWave("Endless", 7);
  EXPECT_EQ(LevelRecords::RunWave(), 7);
  EXPECT_EQ(SettingsStore::GetInt("BestWave.Endless", 0), 12);
  LevelRecords::KeepWave("Endless", 13);
  EXPECT_EQ(LevelRecords::BestWave("Endless"), 13);

  // The progress keys are not the records'.
  EXPECT_FALSE(SettingsStore::HasKey("LevelLock"));
  LevelRecords::BeginRun();
  EXPECT_EQ(LevelRecords::RunStars(), 0);
  EXPECT_EQ(LevelRecords::RunWave(), 0);
}

TEST_F(LevelRecordsTest, AStoredValueOutOfRangeReadsAsTheNearestRecord) {
  SettingsStore::SetInt("Stars.Level1", 7);
  SettingsStore::SetInt("BestWave.Endless", -4);
  EXPECT_EQ(LevelRecords::Stars("Level1"), 3);
  EXPECT_EQ(LevelRecords::BestWave("Endless"), 0);
}

}  // namespace
}  // namespace tw::game
