#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/static_state.h"

namespace tw {
namespace {

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override { StaticState::ResetAll(); }
  void TearDown() override { StaticState::ResetAll(); }
};

TEST_F(TimeTest, GameTimeIsRealTimeTimesTheScaleWithEachTickCapped) {
  Time::BeginTick(0.02);
  EXPECT_FLOAT_EQ(Time::Delta(), 0.02f);
  Time::SetScale(3);
  Time::BeginTick(0.02);
  EXPECT_FLOAT_EQ(Time::Delta(), 0.06f);
  EXPECT_FLOAT_EQ(Time::UnscaledDelta(), 0.02f);
  Time::BeginTick(5);  // a stall: counts as the longest tick there is
  EXPECT_FLOAT_EQ(Time::UnscaledDelta(), static_cast<float>(Time::MaxTickRealSeconds));
  EXPECT_FLOAT_EQ(Time::Delta(), static_cast<float>(3 * Time::MaxTickRealSeconds));
  Time::BeginTick(-1);
  EXPECT_EQ(Time::Delta(), 0);
  Time::SetScale(-2);
  EXPECT_EQ(Time::Scale(), 0) << "time does not run backwards";
  Time::BeginTick(0.02);
  EXPECT_EQ(Time::Delta(), 0);

  EXPECT_EQ(Time::TickNumber(), 5u);
  EXPECT_NEAR(Time::Clock(), 0.02 + 0.06 + 0.3, 1e-12);
  EXPECT_NEAR(Time::RealClock(), 0.02 + 0.02 + 0.1 + 0.02, 1e-12);
}

TEST_F(TimeTest, FixedStepsFollowGameTimeWithoutLosingOneToRoundOff) {
  struct Case {
    double dt;
    int ticks;
    float scale;
    std::uint64_t steps;
  };
  const Case cases[] = {
      {0.02, 50, 1, 50}, {0.01, 100, 1, 50}, {0.1, 10, 1, 50}, {1.0 / 60, 60, 1, 50}, {0.03, 100, 1, 150},
      {0.02, 50, 0, 0},  {0.02, 50, 3, 150}, {5.0, 10, 1, 50}, {0.007, 1000, 1, 350}, {1.0 / 60, 600, 1, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ticks << " ticks of " << c.dt << " at scale " << c.scale);
    StaticState::ResetAll();
    Time::SetScale(c.scale);
    for (int i = 0; i < c.ticks; ++i) Time::BeginTick(c.dt);
    EXPECT_EQ(Time::FixedStepCount(), c.steps);
  }
}

}  // namespace
}  // namespace tw
