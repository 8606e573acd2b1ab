/*
 * Drives a trigger world through adds, moves, removals and steps, and checks the events that come
 * back. Edits show at once in the area count and in point queries, but enter and leave events come
 * only from Step, which reports how the overlapping pairs differ from those at the previous Step.
 * Small scenes with hand-worked distances pin down exact event lists. For larger scenes a ledger
 * replays the events into a set of pairs and compares it with a test of every pair, first on a
 * layout full of grazing contacts and then on seeded random churn.
 */
#include "engine/physics/trigger_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/area_shapes.h"

namespace tw {
namespace {

using testing::Box;
using testing::Circle;

// Builds an expected event. The lower id must be passed first, as Step orders each pair that way
// whichever of the two areas moved.
TriggerEvent Entered(AreaId a, std::uint64_t ua, AreaId b, std::uint64_t ub) { return {a, ua, b, ub, true}; }
TriggerEvent Left(AreaId a, std::uint64_t ua, AreaId b, std::uint64_t ub) { return {a, ua, b, ub, false}; }

using Events = std::vector<TriggerEvent>;

TEST(TriggerWorldTest, ReportsEnterOnceAndLeaveAsAreasMove) {
  TriggerWorld world;
  const AreaId fish = world.Add(Circle(-3, 0, 0.3f), 10);
  const AreaId range = world.Add(Circle(0, 0, 2), 20);
  EXPECT_TRUE(world.Step().empty());

  // The radii add up to 2.3, so a distance of 2.2 is already contact although the fish's centre is
  // still outside the range.
  world.Move(fish, Circle(-2.2f, 0, 0.3f));
  EXPECT_EQ(world.Step(), (Events{Entered(fish, 10, range, 20)}));
  world.Move(fish, Circle(0, 0, 0.3f));
  EXPECT_TRUE(world.Step().empty()) << "still inside: no new event";
  // Just past the contact distance of 2.3 on the far side.
  world.Move(fish, Circle(2.31f, 0, 0.3f));
  EXPECT_EQ(world.Step(), (Events{Left(fish, 10, range, 20)}));
  EXPECT_TRUE(world.Step().empty());
}

TEST(TriggerWorldTest, TouchingCountsAsOverlapForEveryPairOfKinds) {
  TriggerWorld world;
  const AreaId circle = world.Add(Circle(0, 0, 0.5f), 1);
  const AreaId box = world.Add(Box(1, 0, 0.5f, 0.5f), 2);          // touches the circle's right
  // The quarter turn swaps the half extents, so this box spans 1.5 to 2.5 in x and starts where
  // the middle box ends. Without the turn it would start at 1.75 and miss.
  const AreaId turned = world.Add(Box(2, 0, 0.25f, 0.5f, 90), 3);  // touches the box's right
  EXPECT_EQ(world.Step(), (Events{Entered(circle, 1, box, 2), Entered(box, 2, turned, 3)}));
}

TEST(TriggerWorldTest, RotatedBoxMissesWhatItWouldHitAxisAligned) {
  TriggerWorld world;
  const AreaId beam = world.Add(Box(0, 0, 2, 0.25f, 45), 1);
  const AreaId fish = world.Add(Circle(1.8f, 0, 0.3f), 2);
  EXPECT_TRUE(world.Step().empty());
  // Only the angle changes. At 45 degrees the circle's centre is 1.27 from the beam's long axis,
  // more than 0.25 + 0.3; at 0 degrees it lies on that axis, within the half length of 2.
  world.Move(beam, Box(0, 0, 2, 0.25f, 0));
  EXPECT_EQ(world.Step(), (Events{Entered(beam, 1, fish, 2)}));
  world.Move(beam, Box(0, 0, 2, 0.25f, 45));
  EXPECT_EQ(world.Step(), (Events{Left(beam, 1, fish, 2)}));
}

TEST(TriggerWorldTest, AreaAddedOverOthersReportsEnteringEachAtNextStep) {
  TriggerWorld world;
  const AreaId a = world.Add(Circle(-1, 0, 0.3f), 100);
  world.Add(Circle(5, 5, 0.3f), 200);
  const AreaId b = world.Add(Box(1, 0, 0.5f, 0.5f), 300);
  world.Step();
  // The newcomer has the highest id, so it stands second in both pairs even though it is the one
  // that arrived. The area at (5, 5) is out of its reach and gives no event.
  const AreaId tower = world.Add(Circle(0, 0, 1.5f), 400);
  EXPECT_TRUE(world.Contains(tower));
  EXPECT_EQ(world.Step(), (Events{Entered(a, 100, tower, 400), Entered(b, 300, tower, 400)}));
}

TEST(TriggerWorldTest, RemovedAreaReportsLeftWithItsUserValue) {
  TriggerWorld world;
  const AreaId fish = world.Add(Circle(0, 0, 0.3f), 7);
  const AreaId tile = world.Add(Box(0, 0, 0.5f, 0.5f), 8);
  const AreaId range = world.Add(Circle(0.5f, 0, 2), 9);
  world.Step();
  // The pairs are reported only at the next Step, so the world has to keep the removed area's id
  // and user value until then.
  world.Remove(fish);
  EXPECT_FALSE(world.Contains(fish));
  EXPECT_EQ(world.AreaCount(), 2u);
  // The tile and the range still overlap each other, so that pair is not mentioned.
  EXPECT_EQ(world.Step(), (Events{Left(fish, 7, tile, 8), Left(fish, 7, range, 9)}));
  EXPECT_TRUE(world.Step().empty());

  // Back with the same user value, it is a new area with a new id.
  const AreaId again = world.Add(Circle(0, 0, 0.3f), 7);
  EXPECT_GT(again, range);
  world.Remove(range);
  // The removed range and the new area were never together at a Step, so no event joins them.
  EXPECT_EQ(world.Step(), (Events{Left(tile, 8, range, 9), Entered(tile, 8, again, 7)}));
}

TEST(TriggerWorldTest, AddedAndRemovedBetweenStepsReportsNothing) {
  TriggerWorld world;
  const AreaId range = world.Add(Circle(0, 0, 2), 1);
  world.Step();
  // Pairs are compared from Step to Step, and this area is gone again before the next one, so it
  // has neither an enter nor a leave to report.
  const AreaId fish = world.Add(Circle(0, 0, 0.3f), 2);
  world.Move(fish, Circle(0.5f, 0, 0.3f));
  world.Remove(fish);
  EXPECT_TRUE(world.Step().empty());
  EXPECT_TRUE(world.Contains(range));
  EXPECT_EQ(world.AreaCount(), 1u);
}

TEST(TriggerWorldTest, AreasOfOneGroupNeverPairButMeetEveryoneElse) {
  TriggerWorld world;
  AreaShape fish = Circle(0, 0, 0.5f);
  // Two areas are kept apart only when they share the same non-zero group; group 0 means no group
  // at all.
  fish.group = 1;
  const AreaId a = world.Add(fish, 1);
  const AreaId b = world.Add(fish, 2);  // right on top of the first
  AreaShape hatch = Circle(0.2f, 0, 0.5f);
  hatch.group = 2;
  const AreaId c = world.Add(hatch, 3);
  const AreaId range = world.Add(Circle(0, 0, 3), 4);
  const Events events = world.Step();
  EXPECT_EQ(events, (Events{Entered(a, 1, c, 3), Entered(a, 1, range, 4), Entered(b, 2, c, 3), Entered(b, 2, range, 4),
                            Entered(c, 3, range, 4)}));
  // Leaving the group later makes the pair, as a switch-on over the other would.
  fish.group = 0;
  // Move replaces the whole shape, group included, so a new group at the same position is enough
  // to create the pair.
  world.Move(b, fish);
  EXPECT_EQ(world.Step(), (Events{Entered(a, 1, b, 2)}));
}

TEST(TriggerWorldTest, LeftEventsComeFirstThenEnteredEachByIdPair) {
  auto run = [] {
    TriggerWorld world;
    const AreaId a = world.Add(Circle(0, 0, 1), 1);
    const AreaId b = world.Add(Circle(1, 0, 1), 2);
    const AreaId c = world.Add(Circle(10, 0, 1), 3);
    const AreaId d = world.Add(Circle(1.5f, 0, 1), 4);
    world.Step();  // a-b, a-d, b-d
    // The later area is moved first, so events listed in the order of the calls would not match
    // the expected order by id.
    world.Move(d, Circle(10.8f, 0, 1));
    world.Move(b, Circle(10.5f, 0, 1));
    const AreaId e = world.Add(Circle(0.5f, 0, 1), 5);
    // The events are returned by value as their own vector, so they outlive the world, which ends
    // with the lambda.
    return std::pair{Events(world.Step()), std::vector<AreaId>{a, b, c, d, e}};
  };
  const auto [events, ids] = run();
  const AreaId a = ids[0], b = ids[1], c = ids[2], d = ids[3], e = ids[4];
  EXPECT_EQ(events,
            (Events{Left(a, 1, b, 2), Left(a, 1, d, 4), Entered(a, 1, e, 5), Entered(b, 2, c, 3), Entered(c, 3, d, 4)}))
      << "b-d moved together and stays";
  // Ids are part of each event, so this also needs a fresh world to hand out the same ids again.
  EXPECT_EQ(run().first, events) << "the same calls give the same events";
}

// No Step runs in this test, so the answers have to come from the shapes as last added or moved,
// not from recorded pairs.
TEST(TriggerWorldTest, PointQueryUsesCurrentShapesAndSortsById) {
  TriggerWorld world;
  const AreaId big = world.Add(Circle(0, 0, 3), 1);
  const AreaId tile = world.Add(Box(1, 0, 0.5f, 0.5f), 2);
  const AreaId fish = world.Add(Circle(5, 5, 0.3f), 3);
  const AreaId beam = world.Add(Box(0, 0, 2, 0.25f, 90), 4);
  world.Add(Circle(1, 0, 0), 5);  // degenerate: contains nothing, not even its centre

  EXPECT_EQ(world.QueryPoint({1, 0}), (std::vector<AreaId>{big, tile}));
  EXPECT_EQ(world.QueryPoint({1.5f, 0.5f}), (std::vector<AreaId>{big, tile})) << "tile corner";
  EXPECT_EQ(world.QueryPoint({3, 0}), (std::vector<AreaId>{big})) << "circle boundary";
  // Turned by 90 degrees the beam reaches 0.25 in x and 2 in y, so this point is its corner.
  EXPECT_EQ(world.QueryPoint({0.25f, 2}), (std::vector<AreaId>{big, beam})) << "turned beam's end";
  EXPECT_TRUE(world.QueryPoint({2, 2.5f}).empty());

  // Moved or removed since the last Step: the query already sees it.
  world.Move(fish, Circle(1.2f, 0.1f, 0.3f));
  world.Remove(big);
  EXPECT_EQ(world.QueryPoint({1.2f, 0}), (std::vector<AreaId>{tile, fish}));
}

TEST(TriggerWorldTest, DegenerateShapesOverlapNothingUntilTheyGrow) {
  TriggerWorld world;
  const AreaId range = world.Add(Circle(0, 0, 2), 1);
  const AreaId dot = world.Add(Circle(0, 0, 0), 2);
  const AreaId flat = world.Add(Box(0, 0, 1, 0), 3);
  world.Add(Box(0, 0, -1, 1), 4);
  world.Add(Circle(0, 0, -0.5f), 5);
  EXPECT_TRUE(world.Step().empty());
  // Shapes without size are still areas: they are counted and keep their ids, and a Move can bring
  // them to life.
  EXPECT_EQ(world.AreaCount(), 5u);

  world.Move(dot, Circle(0, 0, 0.1f));
  EXPECT_EQ(world.Step(), (Events{Entered(range, 1, dot, 2)}));
  world.Move(dot, Circle(0, 0, 0));
  world.Move(flat, Box(0, 0, 1, 0.1f));
  // The dot leaves by shrinking to nothing, without moving away. It makes no pair with the grown
  // box either, as it has no size by then.
  EXPECT_EQ(world.Step(), (Events{Left(range, 1, dot, 2), Entered(range, 1, flat, 3)}));
}

TEST(TriggerWorldTest, BadIdsAndShapesAreRejectedWithoutChangingAnything) {
  TriggerWorld world;
  const AreaId fish = world.Add(Circle(0, 0, 0.3f), 1);
  const AreaId gone = world.Add(Circle(0, 0, 0.3f), 2);
  // Removed before any Step, so it leaves no event behind to disturb the empty Step at the end.
  world.Remove(gone);
  const float nan = std::numeric_limits<float>::quiet_NaN();

  // Catches the common base class so that one helper can check the text of different errors; the
  // exact types are checked separately below.
  auto expectError = [](auto call, const char* mentions) {
    try {
      call();
      ADD_FAILURE() << "no error; expected one mentioning " << mentions;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
    }
  };
  expectError([&] { world.Move(gone, Circle(0, 0, 1)); }, "no area with id 2");
  expectError([&] { world.Remove(gone); }, "Remove: no area with id 2");
  expectError([&] { world.Move(999, Circle(0, 0, 1)); }, "no area with id 999");
  expectError([&] { world.Move(fish, Circle(nan, 0, 1)); }, "expected a finite number");
  expectError([&] { world.Add(Box(0, 0, nan, 1), 3); }, "halfExtents.x");
  EXPECT_THROW(world.Remove(gone), std::out_of_range);
  EXPECT_THROW(world.Add(Circle(nan, 0, 1), 3), std::invalid_argument);

  EXPECT_EQ(world.AreaCount(), 1u);
  // Shows that the refused Move kept the old shape: with a NaN centre the fish would not be found
  // at the origin. The count above likewise shows that the refused Adds left no area behind.
  EXPECT_EQ(world.QueryPoint({0, 0}), (std::vector<AreaId>{fish}));
  EXPECT_TRUE(world.Step().empty());
}

TEST(TriggerWorldTest, ClearForgetsEverythingQuietlyAndNeverReusesIds) {
  TriggerWorld world;
  world.Add(Circle(0, 0, 1), 1);
  const AreaId last = world.Add(Circle(0.5f, 0, 1), 2);
  // Records the overlapping pair first; without this Step there would be no leave event for Clear
  // to suppress.
  world.Step();
  world.Clear();
  EXPECT_EQ(world.AreaCount(), 0u);
  EXPECT_FALSE(world.Contains(last));
  EXPECT_TRUE(world.Step().empty()) << "no left events for what was cleared";
  EXPECT_GT(world.Add(Circle(0, 0, 1), 3), last);
}

// Follows a world's events and checks the pairs they add up to against testing every pair.
class PairLedger {
 public:
  AreaId Add(const AreaShape& shape) {
    // The user map never shrinks, so its size gives a fresh value for each Add: 1000, then 1001,
    // and so on, even after removals.
    const std::uint64_t user = 1000 + _users.size();
    const AreaId id = _world.Add(shape, user);
    _users[id] = user;
    _live.emplace_back(id, shape);
    return id;
  }
  // Takes a position in the live list, not an area id. The position of an area drops by one when
  // an earlier one is removed.
  void Move(std::size_t index, const AreaShape& shape) {
    _live[index].second = shape;
    _world.Move(_live[index].first, shape);
  }
  void Remove(std::size_t index) {
    _world.Remove(_live[index].first);
    // Erasing keeps the remaining entries in order, so the list stays sorted by id, which the pair
    // comparison relies on.
    _live.erase(_live.begin() + static_cast<std::ptrdiff_t>(index));
  }
  std::size_t Count() const { return _live.size(); }

  ::testing::AssertionResult StepAgreesWithTestingEveryPair() {
    for (const TriggerEvent& e : _world.Step()) {
      if (e.first >= e.second) return ::testing::AssertionFailure() << "first >= second";
      if (e.firstUser != _users.at(e.first) || e.secondUser != _users.at(e.second)) {
        return ::testing::AssertionFailure() << "wrong user value";
      }
      const bool known = _reported.count({e.first, e.second}) > 0;
      // Entering is valid only for a pair not yet known, and leaving only for a known one. Either
      // flag on the wrong side means a repeated or invented event.
      if (known == e.entered) return ::testing::AssertionFailure() << "an event that changes nothing";
      if (e.entered) {
        _reported.insert({e.first, e.second});
      } else {
        _reported.erase({e.first, e.second});
      }
    }
    std::set<std::pair<AreaId, AreaId>> expected;
    for (std::size_t i = 0; i < _live.size(); ++i) {
      for (std::size_t j = i + 1; j < _live.size(); ++j) {
        const AreaShape& a = _live[i].second;
        const AreaShape& b = _live[j].second;
        const bool sameGroup = a.group != 0 && a.group == b.group;  // a shoal never hears itself
        // The list is in id order, so the earlier entry has the lower id and the pair has the same
        // form as the reported ones.
        if (!sameGroup && ShapesOverlap(a, b)) expected.insert({_live[i].first, _live[j].first});
      }
    }
    if (_world.AreaCount() != _live.size()) return ::testing::AssertionFailure() << "area count";
    if (_reported != expected) {
      return ::testing::AssertionFailure() << _reported.size() << " pairs reported, " << expected.size() << " overlap";
    }
    return ::testing::AssertionSuccess() << _reported.size() << " pairs";
  }

 private:
  TriggerWorld _world;
  std::vector<std::pair<AreaId, AreaShape>> _live;
  // The pairs that overlap according to the events of every Step so far. It is carried over
  // between calls, so one missed leave shows up as a surplus pair.
  std::set<std::pair<AreaId, AreaId>> _reported;
  std::map<AreaId, std::uint64_t> _users;  // kept after removal: left events still carry them
};

// Shapes that only just touch, only just overlap or only just miss, at many angles and across
// cell borders: fish around tower ranges set at odd offsets, tiles whose corners graze them,
// and a row of fish each grazing the next.
TEST(TriggerWorldBroadPhaseTest, FindsPairsThatOnlyJustTouch) {
  constexpr double kDegree = 3.14159265358979 / 180;
  PairLedger ledger;
  // Places a fish of radius 0.3 around a tower of radius 3, so 3.3 is exact contact and 3.29 a
  // slight overlap. Rounding may tip the exact ones either way; that does no harm, as the expected
  // pairs come from the same overlap function.
  auto around = [&](Vec2 tower, double degrees, float distance) {
    ledger.Add(Circle(tower.x + distance * static_cast<float>(std::cos(degrees * kDegree)),
                      tower.y + distance * static_cast<float>(std::sin(degrees * kDegree)), 0.3f));
  };
  for (int i = 0; i < 64; ++i) {
    // An 8 by 8 arrangement whose spacing is no round number, with small extra shifts, so the
    // contacts fall at varied offsets. Tower 9, for example, stands at x = 7.731 + 4 * 0.037 =
    // 7.879 and y = 7.547.
    const Vec2 tower{(i % 8) * 7.731f + (i % 5) * 0.037f, (i / 8) * 7.547f + (i % 3) * 0.029f};
    ledger.Add(Circle(tower.x, tower.y, 3));
    // Four towers get 72 directions and the rest 8, which limits the number of areas, as the check
    // tests every pair.
    const int step = i < 4 ? 5 : 45;
    for (int degrees = 0; degrees < 360; degrees += step) {
      around(tower, degrees, 3.3f);
      around(tower, degrees + 2, 3.29f);
    }
    // The tower's radius plus half the tile's diagonal, about 3.707: the distance at which a
    // corner just reaches the circle.
    const float reach = 3 + 0.5f * 1.41421356f;
    const double angle = (i * 15 + 7) * kDegree;
    // The tile is turned 45 degrees beyond its direction from the tower, so a corner faces the
    // tower. For i = 0 the direction is 7 degrees and the turn 52.
    ledger.Add(Box(tower.x + reach * static_cast<float>(std::cos(angle)),
                   tower.y + reach * static_cast<float>(std::sin(angle)), 0.5f, 0.5f, static_cast<float>(i * 15 + 52)));
  }
  // Each step is 0.6 * (0.866, -0.5), a hair under 0.6 long, which is the sum of two radii, so
  // neighbours barely overlap.
  for (int i = 0; i < 60; ++i) ledger.Add(Circle(-9 + i * 0.6f * 0.866f, -5 - i * 0.6f * 0.5f, 0.3f));
  EXPECT_TRUE(ledger.StepAgreesWithTestingEveryPair());
}

// Random worlds, churned over several Steps. Sizes span small fish to large ranges, with some
// turned boxes, degenerate shapes and, for even seeds, far-off stragglers that stretch the
// grid's cells.
class TriggerWorldRandomTest : public ::testing::TestWithParam<unsigned> {
 protected:
  AreaShape RandomShape() {
    std::uniform_real_distribution<float> coordinate(-10, 10);
    std::uniform_real_distribution<float> size(0.05f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 19);
    AreaShape s;
    // Braces evaluate left to right, so x is drawn before y and a seed does not depend on the
    // compiler's choice of order.
    s.center = {coordinate(_random), coordinate(_random) * 0.6f};
    // One draw out of 20 picks the sort of shape: 0 to 8 a circle, with 0 the large one, 9 to 12 a
    // straight box, 13 to 17 a turned box, and 18 and 19 a circle of no size.
    const int what = pick(_random);
    if (what < 9) {
      s.radius = size(_random) * (what == 0 ? 4.0f : 0.5f);
    } else if (what < 18) {
      s.kind = AreaShape::Kind::Box;
      s.halfExtents = {size(_random), size(_random)};
      s.rotationDegrees = what < 13 ? 0.0f : coordinate(_random) * 36;
    } else {
      s.radius = 0;  // degenerate
    }
    // One chance in 20 times one in 5, so about one shape in a hundred, is thrown up to 10000
    // units out.
    if (_stragglers && pick(_random) == 0 && pick(_random) < 4) s.center = s.center * 1000.0f;
    // Most in no group; the rest in more groups than get size classes of their own.
    if (pick(_random) < 8) s.group = 1 + static_cast<std::uint32_t>(pick(_random)) % 10;
    // Snap some to a coarse lattice so that exact touching turns up too.
    if (what % 3 == 0 && what < 18) {
      // Rounds to quarters but never below 0.25, so snapping cannot make a shape degenerate: 0.6
      // becomes 0.5 and 0.05 becomes 0.25.
      auto snap = [](float v) { return std::max(0.25f, std::round(v * 4) / 4); };
      s.center = {std::round(s.center.x * 2) / 2, std::round(s.center.y * 2) / 2};
      s.radius = snap(s.radius);
      s.halfExtents = {snap(s.halfExtents.x), snap(s.halfExtents.y)};
      // Quarter turns keep the edges parallel to the axes, so snapped boxes can share an edge
      // exactly.
      s.rotationDegrees = std::round(s.rotationDegrees / 90) * 90;
    }
    return s;
  }

  // Seeded from the test parameter, so a failing seed can be run again by itself with the same
  // sequence.
  std::mt19937 _random{GetParam()};
  bool _stragglers = GetParam() % 2 == 0;
};

TEST_P(TriggerWorldRandomTest, BroadPhaseFindsExactlyThePairsThatOverlap) {
  PairLedger ledger;
  // The ledger lives through all six rounds, so later ones also check leave events and pairs that
  // persist. In the first round it is still empty and the move and remove loops do nothing.
  for (int round = 0; round < 6; ++round) {
    // Churn: move most, remove a few, add a few.
    for (std::size_t i = 0; i < ledger.Count(); ++i) {
      if (_random() % 4 != 0) ledger.Move(i, RandomShape());
    }
    // The index advances only when nothing is removed, since a removal shifts the next area into
    // the same position.
    for (std::size_t i = 0; i < ledger.Count();) {
      if (_random() % 10 == 0) {
        ledger.Remove(i);
      } else {
        ++i;
      }
    }
    for (int i = 0; i < (round == 0 ? 600 : 60); ++i) ledger.Add(RandomShape());
    // Stops at the first bad round, because the reported pairs carry over and would make later
    // rounds fail too.
    ASSERT_TRUE(ledger.StepAgreesWithTestingEveryPair()) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TriggerWorldRandomTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace tw
