/*
 * Checks the shared random generator at two levels: the pure conversions that turn raw bits into a
 * value, and the drawing calls that advance one global sequence. The conversion tests feed chosen
 * bit patterns, so they reach the exact ends of a range, which random draws would hardly ever hit.
 * The drawing tests depend on where the sequence stands, so the fixture resets static state around
 * each of them. The statistical checks therefore start from the same seed on each run and give
 * repeatable results.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/static_state.h"

namespace tw {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { StaticState::ResetAll(); }
  void TearDown() override { StaticState::ResetAll(); }
};

// A mix of every kind of draw, so any divergence in any conversion shows.
std::vector<float> Draws(int count) {
  // `count` is the number of rounds, not of values: a round appends five floats, so Draws(200)
  // returns 1000.
  std::vector<float> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(Random::Range(-5.0f, 5.0f));
    out.push_back(static_cast<float>(Random::RangeInt(-100, 100)));
    const Vec2 p = Random::InsideUnitCircle();
    out.push_back(p.x);
    out.push_back(p.y);
    out.push_back(Random::RotationDegrees());
  }
  return out;
}

TEST_F(RandomTest, SameSeedGivesSameSequenceAndOtherSeedsDiffer) {
  Random::Seed(42);
  const std::vector<float> first = Draws(200);
  Random::Seed(42);
  EXPECT_EQ(Draws(200), first);
  Random::Seed(43);
  EXPECT_NE(Draws(200), first);
  Random::Seed(0);  // an all-zero xoshiro state would be stuck; the seeding must avoid it
  EXPECT_NE(Random::NextBits(), Random::NextBits());
}

// Recorded runs replay from a seed, so the raw sequence must never change by accident. These
// are xoshiro256** outputs after SplitMix64 seeding, checked against the reference algorithm.
TEST_F(RandomTest, RawSequenceForDefaultSeedIsPinned) {
  // The three expectations depend on their order and on nothing having drawn since the fixture's
  // reset.
  EXPECT_EQ(Random::NextBits(), 0xB3F2AF6D0FC710C5ull);
  EXPECT_EQ(Random::NextBits(), 0x853B559647364CEAull);
  EXPECT_EQ(Random::NextBits(), 0x92F89756082A4514ull);
}

TEST_F(RandomTest, ResetRestoresTheDefaultSequence) {
  const std::vector<float> fresh = Draws(50);
  Random::Seed(99);
  // Moves the generator along the other seed's sequence, so Reset has to restore both the seed and
  // the position.
  Draws(10);
  Random::Reset();
  EXPECT_EQ(Draws(50), fresh);
  Random::Seed(Random::DefaultSeed);
  EXPECT_EQ(Draws(50), fresh);
}

TEST_F(RandomTest, ConversionsReachTheirEnds) {
  EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
  EXPECT_EQ(Random::UnitFromBits(0xFFu), 0.0f);  // only the top 24 bits count
  // Dropping the low 8 bits leaves 0xFFFFFF for both 0xFFFFFFFF and 0xFFFFFF00, and that must map
  // to exactly 1. 0xFFFFFEFF leaves 0xFFFFFE, one step lower, and must stay below 1.
  EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
  EXPECT_EQ(Random::UnitFromBits(0xFFFFFF00u), 1.0f);
  EXPECT_LT(Random::UnitFromBits(0xFFFFFEFFu), 1.0f);

  EXPECT_EQ(Random::DegreesFromBits(0), 0.0f);
  EXPECT_LT(Random::DegreesFromBits(0xFFFFFFFFu), 360.0f);
  EXPECT_GT(Random::DegreesFromBits(0xFFFFFFFFu), 359.999f);
}

TEST_F(RandomTest, RangeFromBitsGivesExactlyBothEnds) {
  struct Case {
    float min, max;
  };
  // The bounds are picked to upset simple interpolation: -FLT_MAX to FLT_MAX has a width that
  // overflows float, 1e-30 to 1e30 loses the small end in rounding, and the last pair has only
  // about a dozen floats between its ends.
  const Case cases[] = {
      {0.0f, 1.0f},    {-1.0f, 1.0f},   {0.1f, 0.3f},           {-FLT_MAX, FLT_MAX},
      {1e-30f, 1e30f}, {-7.5f, -7.25f}, {123456.7f, 123456.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
    EXPECT_EQ(Random::RangeFromBits(c.min, c.max, 0), c.min);
    EXPECT_EQ(Random::RangeFromBits(c.min, c.max, 0xFFFFFFFFu), c.max);
    EXPECT_EQ(Random::RangeFromBits(c.max, c.min, 0), c.min) << "reversed bounds are swapped";
    EXPECT_EQ(Random::RangeFromBits(c.max, c.min, 0xFFFFFFFFu), c.max);
    for (std::uint32_t step = 1; step < 1000; ++step) {
      // Sweeps the 32-bit range in even strides. The largest product, 999 * 4294967 = 4290672033,
      // still fits, so the sweep does not wrap.
      const float v = Random::RangeFromBits(c.min, c.max, step * 4294967u);
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
    }
  }
}

TEST_F(RandomTest, RangeStaysInsideAndEqualBoundsDoNotDraw) {
  for (int i = 0; i < 10000; ++i) {
    const float v = Random::Range(7.0f, -2.5f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 7.0f);
  }
  Random::Reset();
  Random::NextBits();
  // Remembers the second raw value. After the reset, three empty-range calls and one discarded
  // draw must lead to this same value; a range call that drew would shift the sequence past it.
  const std::uint64_t second = Random::NextBits();
  Random::Reset();
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
  EXPECT_EQ(Random::RangeInt(5, 5), 5);
  // Reversed integer bounds count as empty and give back the first argument, unlike Range, which
  // swaps its bounds.
  EXPECT_EQ(Random::RangeInt(5, 2), 5);
  Random::NextBits();
  EXPECT_EQ(Random::NextBits(), second) << "an empty range consumed a draw";
}

TEST_F(RandomTest, RangeIntCoversEveryValueAndNothingElse) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::RangeInt(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  // The upper bound is excluded, so the six possible values are -3 to 2.
  EXPECT_EQ(seen.size(), 6u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::RangeInt(9, 10), 9);

  // The widest range must not overflow, and must spread over both signs.
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    const int v = Random::RangeInt(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST_F(RandomTest, InsideUnitCircleIsUniformOverTheDisc) {
  constexpr int Count = 20000;
  int inner = 0;  // inside radius 0.5: a quarter of the area
  int quadrants[4] = {};
  for (int i = 0; i < Count; ++i) {
    const Vec2 p = Random::InsideUnitCircle();
    // Squares in double, so rounding in the test itself does not push a point on the rim past 1.
    const double r2 = static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y;
    ASSERT_LE(r2, 1.0);
    inner += r2 <= 0.25;
    // A negative x adds 1 and a negative y adds 2, so (-0.3, 0.4) counts in slot 1 and (-0.3,
    // -0.4) in slot 3.
    ++quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)];
  }
  // A polar draw without the square root would put half the points inside 0.5.
  EXPECT_NEAR(inner / static_cast<double>(Count), 0.25, 0.02);
  // Each quadrant expects 5000 of the 20000 points, and the tolerance of 0.02 allows 400 either
  // way, over six standard deviations.
  for (int q : quadrants) EXPECT_NEAR(q / static_cast<double>(Count), 0.25, 0.02);
}

TEST_F(RandomTest, RotationDegreesSpansTheHalfOpenCircle) {
  float lowest = 360.0f, highest = 0.0f;
  for (int i = 0; i < 5000; ++i) {
    const float d = Random::RotationDegrees();
    ASSERT_GE(d, 0.0f);
    ASSERT_LT(d, 360.0f);
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
  }
  // A one-degree band expects about 5000 / 360, or 14 draws, so both ends should be reached.
  EXPECT_LT(lowest, 1.0f);
  EXPECT_GT(highest, 359.0f);
}

}  // namespace
}  // namespace tw
