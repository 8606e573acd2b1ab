#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/trigger_area.h"
#include "game/towers/towers_fixture.h"

namespace tw::game::testing {
namespace {

using Names = std::vector<std::string>;

class TowerTest : public TowersTest {};

TEST_F(TowerTest, TheFirstFishInIsAimedAtAndKeepsItOnATieUntilOneFurtherAlongComes) {
  LoadTowerLevel({{"A", 2}, {"B", 2}, {"C", 3}});
  EXPECT_EQ(TheTower()->Target(), -1);
  Enter("A");
  EXPECT_EQ(Aimed(), "A");
  Enter("B", {0, 1});
  EXPECT_EQ(Aimed(), "A");  // equal waypoint: the first one in stays
  Enter("C", {-1, 0});
  EXPECT_EQ(Aimed(), "C");  // strictly further along takes over
  EXPECT_EQ(Tracked(), (Names{"A", "B", "C"}));
  EXPECT_EQ(TheTower()->EnemySide(), (std::vector<int>{2, 2, 3}));
}

// A newcomer is compared with where the target is now, not with where it was when it came in.
TEST_F(TowerTest, ANewcomerTakesOverOnlyFromTheTargetsPresentWaypoint) {
  LoadTowerLevel({{"A", 1}, {"B", 3}});
  Enter("A");
  SetEnemyField("A", "_targetIndex", 4);
  Enter("B", {0, 1});
  EXPECT_EQ(Aimed(), "A");
  EXPECT_EQ(TheTower()->EnemySide(), (std::vector<int>{4, 3}));
}

// While the target stays in range it is kept, and when it leaves the choice goes by the
// recorded waypoints, however far the others have swum since; on a tie the first one in wins.
TEST_F(TowerTest, TheTargetIsChosenAgainOnlyWhenItLeavesByTheRecordedWaypoints) {
  LoadTowerLevel({{"A", 1}, {"B", 3}, {"C", 2}, {"D", 2}});
  Enter("A");
  Enter("B", {0, 1});
  EXPECT_EQ(Aimed(), "B");
  SetEnemyField("A", "_targetIndex", 9);  // A has swum past B, but only B's waypoint is refreshed
  Tick(5);
  Enter("C", {-1, 0});
  Enter("D", {0, -1});
  EXPECT_EQ(Aimed(), "B");

  Leave("B");
  EXPECT_EQ(Tracked(), (Names{"A", "C", "D"}));
  EXPECT_EQ(Aimed(), "C");  // A's recorded 1 loses to C's 2; C came in before D
  Leave("A");
  EXPECT_EQ(Aimed(), "C");  // an entry before the target moves the target down with it
  EXPECT_EQ(TheTower()->Target(), 0);
  Leave("D");
  EXPECT_EQ(Aimed(), "C");
  Leave("C");
  EXPECT_EQ(TheTower()->Target(), -1);
  EXPECT_TRUE(Tracked().empty());
}

// A fish removed inside the range leaves without a name: its entry is purged and the target's
// number is kept, so it falls to the entry that followed the removed target, or to none.
TEST_F(TowerTest, AFishRemovedInsideTheRangeIsPurgedAndTheTargetNumberKept) {
  LoadTowerLevel({{"A", 3}, {"B", 1}, {"C", 1}});
  Enter("A");
  Enter("B", {0, 1});
  Enter("C", {0, -1});
  Find("A")->Destroy();
  Tick();
  EXPECT_EQ(Tracked(), (Names{"B", "C"}));
  EXPECT_EQ(Aimed(), "B");
  Find("C")->Destroy();
  Tick();
  EXPECT_EQ(Tracked(), (Names{"B"}));
  EXPECT_EQ(Aimed(), "B");
}

// A target removed as the last entry leaves its number naming no entry: with fish still in
// range the tower chooses again by the recorded waypoints, and fires on.
TEST_F(TowerTest, ATargetRemovedLastInTheListIsReplacedByTheFishStillInRange) {
  WriteTower({{"shootingSpeed", 0}});
  LoadTowerLevel({{"A", 1}, {"B", 2}, {"C", 3}});
  Enter("A");
  Enter("B", {0, 1});
  Enter("C", {0, -1});
  ASSERT_EQ(Aimed(), "C");
  const std::size_t fired = Harpoons();
  Find("C")->Destroy();
  Tick();
  EXPECT_EQ(Tracked(), (Names{"A", "B"}));
  EXPECT_EQ(Aimed(), "B");
  Tick();
  EXPECT_GT(Harpoons(), fired);
  // With the last fish gone too there is nothing to choose, and nothing is fired.
  Find("A")->Destroy();
  Find("B")->Destroy();
  Tick();
  EXPECT_TRUE(Tracked().empty());
  const std::size_t before = Harpoons();
  Tick(3);
  EXPECT_EQ(Harpoons(), before);
}

TEST_F(TowerTest, OnlyFishAreTracked) {
  LoadTowerLevel({{"A", 1}});
  Entity* rock = _scene->CreateEntity("Rock");
  rock->SetTag("Enemy");  // tagged, but no Enemy to aim at
  rock->AddBehaviour<CircleTrigger>();
  Entity* buoy = _scene->CreateEntity("Buoy");
  buoy->AddBehaviour<CircleTrigger>();
  buoy->AddBehaviour<Enemy>();  // an Enemy, but not tagged
  Tick();
  EXPECT_TRUE(Tracked().empty());
  Enter("A");
  EXPECT_EQ(Tracked(), (Names{"A"}));
  rock->Destroy();
  buoy->Destroy();
  Tick();
  EXPECT_EQ(Aimed(), "A");
}

// Builds a tower in its tick, as a behaviour might: the new range is reported in the same tick's
// contacts, before the tower's first tick.
class Builder final : public Behaviour {
  TW_BEHAVIOUR(Builder)

 public:
  static void Describe(TypeBuilder<Builder>&) {}
  const Template* tower = nullptr;

 protected:
  void OnTick() override {
    if (!tower) return;
    GetScene()->Instantiate(*tower, Vec3{}, 0)->SetName("Tower");
    tower = nullptr;
  }
};

TEST_F(TowerTest, ATowerBuiltOverFishTracksThemFromBeforeItsFirstTick) {
  TypeRegistry::Add<Builder>();
  LoadTowerLevel({{"A", 1}}, false);
  Put("A", {1, 0});
  Tick();
  DataErrors errors;
  _scene->CreateEntity("Builder")->AddBehaviour<Builder>()->tower = _data->FindTemplate("HarpoonTower", errors);
  Tick();
  EXPECT_EQ(Tracked(), (Names{"A"}));
  Tick();
  EXPECT_EQ(Tracked(), (Names{"A"}));
  EXPECT_EQ(Aimed(), "A");
}

struct FireCase {
  float shootingSpeed;
  int ticks;
  std::size_t harpoons;
};

void PrintTo(const FireCase& c, std::ostream* os) { *os << "every " << c.shootingSpeed << " s, " << c.ticks << " ticks"; }

class TowerFireTest : public TowerTest, public ::testing::WithParamInterface<FireCase> {};

// Ticks are 0.02 s: an interval of 0 fires every tick, 0.09 every fifth, counting from the
// first tick with a target.
TEST_P(TowerFireTest, FiresOnceTheIntervalHasGathered) {
  WriteTower({{"shootingSpeed", GetParam().shootingSpeed}});
  LoadTowerLevel({{"A", 1}});
  Put("A", {1.5f, 0});
  Tick();  // the contacts come after the ticks: no target yet in this one
  EXPECT_EQ(Harpoons(), 0u);
  Tick(GetParam().ticks);
  EXPECT_EQ(Harpoons(), GetParam().harpoons);
}

INSTANTIATE_TEST_SUITE_P(Intervals, TowerFireTest,
                         ::testing::Values(FireCase{0, 1, 1}, FireCase{0, 7, 7}, FireCase{0.09f, 4, 0},
                                           FireCase{0.09f, 5, 1}, FireCase{0.09f, 20, 4}));

TEST_F(TowerTest, HarpoonsLeaveFromTheTowerAimedAtWhereTheTargetStood) {
  WriteTower({{"shootingSpeed", 0}});
  LoadTowerLevel({{"A", 1}});
  Find("Tower")->SetWorldPosition({0.5f, 0.5f, 0});
  Find("Tower/Cannon")->SetLocalPosition({0.25f, 0, 0});
  Put("A", {0.5f, 2});
  Tick(2);
  ASSERT_EQ(Harpoons(), 1u);
  Entity* harpoon = All("Harpoon")[0];
  const Projectile& flight = *harpoon->GetBehaviour<Projectile>();
  EXPECT_NEAR(flight.Direction().x, 0, 1e-6);
  EXPECT_NEAR(flight.Direction().y, 1, 1e-6);
  EXPECT_NEAR(harpoon->WorldRotation(), 90, 1e-4);
  EXPECT_EQ(FieldOf<Projectile>("Harpoon", "target"), json({0.5, 2.0}));
  // Made in the tower's tick, it has not moved yet.
  EXPECT_EQ(harpoon->WorldPosition(), (Vec3{0.5f, 0.5f, 0}));
}

// An inactive target (before the start marker, or killed and about to go) holds the tower:
// no shot, no turn, and the gathered time waits for it, even with active fish in range.
TEST_F(TowerTest, AnInactiveTargetHoldsFireTurnAndTimer) {
  WriteTower({{"shootingSpeed", 0.09}});
  LoadTowerLevel({{"A", 2}, {"B", 2}});
  Enter("A", {0, 1.5f});
  Tick(2);  // 0.04 s gathered
  const float turned = CannonRotation();
  EXPECT_GT(turned, 0);
  EXPECT_NEAR(TowerField("shootCounter").get<float>(), 0.04f, 1e-6);

  SetEnemyField("A", "isActive", false);
  Enter("B", {0, -1.5f});
  EXPECT_EQ(Aimed(), "A");
  Tick(20);
  EXPECT_EQ(Harpoons(), 0u);
  EXPECT_EQ(CannonRotation(), turned);
  EXPECT_NEAR(TowerField("shootCounter").get<float>(), 0.04f, 1e-6);

  SetEnemyField("A", "isActive", true);
  Tick(2);
  EXPECT_EQ(Harpoons(), 0u);
  Tick(1);  // 0.04 + 0.06 of the interval of 0.09 has gathered
  EXPECT_EQ(Harpoons(), 1u);
  EXPECT_EQ(TowerField("shootCounter"), 0.0);
}

struct TurnCase {
  const char* what;
  float from;       // the cannon's rotation before the tick, degrees
  Vec2 fish;        // the target's position; the cannon stands at the origin
  float tickScale;  // time scale for the tick
  float expected;   // the cannon's rotation after one tick
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.what; }

class TowerTurnTest : public TowerTest, public ::testing::WithParamInterface<TurnCase> {};

// A tick turns 4 x its seconds of what is left, along the shorter way, all of it at most.
TEST_P(TowerTurnTest, TheCannonTurnsPartWayTowardTheTarget) {
  const TurnCase& c = GetParam();
  LoadTowerLevel({{"A", 1}});
  Find("Tower/Cannon")->SetWorldRotation(c.from);
  Enter("A", c.fish);  // the target is taken in the contacts, after this tick's turn
  EXPECT_EQ(CannonRotation(), c.from);
  Time::SetScale(c.tickScale);
  _scene->Tick(0.1);
  EXPECT_NEAR(CannonRotation(), c.expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Turns, TowerTurnTest,
                         ::testing::Values(TurnCase{"a quarter turn up, 0.4 of it", 0, {0, 1.5f}, 1, 36},
                                           TurnCase{"down, the shorter way round", 0, {0, -1.5f}, 1, 324},
                                           TurnCase{"across 0 from 350 to 10", 350, {1.5f, 0.2645f}, 1, 358},
                                           TurnCase{"a long tick turns all the way", 30, {-1.5f, 0}, 3, 180}),
                         [](const auto& info) { return std::string("Case") + std::to_string(info.index); });

TEST_F(TowerTest, ShowRangeShowsAndHidesTheRangeDisplay) {
  LoadTowerLevel({});
  EXPECT_FALSE(Shown("Tower/Range"));
  TheTower()->ShowRange(true);
  EXPECT_TRUE(Shown("Tower/Range"));
  TheTower()->ShowRange(false);
  EXPECT_FALSE(Shown("Tower/Range"));
}

class TowerUpgradeTest : public TowerTest, public ::testing::WithParamInterface<float> {};

// The range becomes 3.5 whatever it was, and the three pictures change; firing does not.
TEST_P(TowerUpgradeTest, TheUpgradeWidensTheRangeTo3Point5AndSwapsThePictures) {
  const float before = GetParam();
  WriteTower({}, before);
  LoadTowerLevel({{"A", 1}, {"B", 1}});
  Put("A", {3.7f, 0});  // its edge is 3.45 from the tower: inside 3.5
  Put("B", {0, 3.9f});  // 3.65: outside
  Tick();
  EXPECT_EQ(Tracked().size(), before > 3.65f ? 2u : 0u);
  TheTower()->UpgradeTower();
  Tick();
  EXPECT_EQ(Find("Tower")->GetBehaviour<CircleTrigger>()->Radius(), Tower::UpgradedRange);
  EXPECT_EQ(Tracked(), (Names{"A"}));
  EXPECT_EQ(FieldOf<SpriteRenderer>("Tower/Range", "_sprite"), "towers/range_big");
  EXPECT_EQ(FieldOf<SpriteRenderer>("Tower", "_sprite"), "towers/harpoon_up");
  EXPECT_EQ(FieldOf<SpriteRenderer>("Tower/TouchIcon", "_sprite"), "towers/touch_up");
  EXPECT_EQ(FieldOf<SpriteRenderer>("Tower/Cannon", "_sprite"), "towers/harpoon");
  EXPECT_EQ(TowerField("shootingSpeed"), 1000.0);
  EXPECT_EQ(TowerField("projectile"), "Harpoon");
}

INSTANTIATE_TEST_SUITE_P(RangesBefore, TowerUpgradeTest, ::testing::Values(2.0f, 5.0f));

}  // namespace
}  // namespace tw::game::testing
