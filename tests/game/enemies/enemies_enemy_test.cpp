/*
 * Runs a real level in ticks of 0.02 s to check how a fish follows its route, takes hits, is held
 * by a hatch, dies and is counted. A test writes its fish template, loads a level whose waves name
 * it, starts the level and then ticks it. Results are read back from the fish's fields, the wave
 * counter, the bar panel, the effects left in the scene and the sounds started. Hits that are
 * meant to count come after TickUntilActive, because a fish ignores damage before the start
 * marker.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/settings/settings_store.h"
#include "game/enemies/enemies_level_fixture.h"
#include "game/enemies/enemy_holder.h"
#include "game/enemies/route.h"
#include "game/level/bar_panel.h"

namespace tw::game::testing {
namespace {

// Stands in for a hatch: records the fish it was told to let go of.
class HoldingHatch final : public Behaviour, public EnemyHolder {
  TW_BEHAVIOUR(HoldingHatch)

 public:
  static void Describe(TypeBuilder<HoldingHatch>&) {}
  // Appends instead of overwriting, so a second release of the same fish would show in the size of
  // the list.
  void Remove(EntityHandle enemy) override { removed.push_back(enemy); }
  std::vector<EntityHandle> removed;
};

class EnemyTest : public EnemiesTest {
 protected:
  void SetUp() override {
    EnemiesTest::SetUp();
    TypeRegistry::Add<HoldingHatch>();
  }

  // One wave of one fish, started; the fish has not had its first tick.
  Enemy* SendOne(const json& fields, const std::string& name = "Fish") {
    // The template is written before the level that names it is loaded. The fish is checked with
    // EXPECT_NE because gtest's ASSERT macros need a function returning void, so after a failure
    // the caller still receives null.
    WriteFish(name, fields);
    LoadWaves({WaveOf({name})});
    StartLevel();
    Enemy* fish = Fish(0, name);
    EXPECT_NE(fish, nullptr);
    return fish;
  }

  // Splash effects in these levels have no animation to remove them, so the number alive is also
  // the number of hits that have counted so far.
  int Splashes() const { return static_cast<int>(All("Splash").size()); }
};

struct PassCase {
  float shortBy;      // how far short of the waypoint the fish is before the deciding step of 0.5
  bool passesAtOnce;  // put on the waypoint in that same step
};

// gtest finds this by argument type and uses it to show the parameter in failure messages instead
// of raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.shortBy << " short"; }

class EnemyPassTest : public EnemyTest, public ::testing::WithParamInterface<PassCase> {};

// A waypoint counts as passed only when the step leaves the fish further from it than before.
TEST_P(EnemyPassTest, AWaypointIsPassedOnlyWhenAStepLeavesTheFishFurtherFromIt) {
  WriteFish("Runner", {{"_maxSpeed", 25}, {"_usesRoute", 1}});  // 0.5 a tick of 0.02 s
  Load(EnemyLevel({WaveOf({"Runner"})}));
  // Two steps of 0.5 take the fish from -8 to -7, so the waypoint lies shortBy beyond that point.
  // For 0.3 it is at -6.7.
  const float waypointX = -8 + 1 + GetParam().shortBy;
  Find("Line/P1")->SetLocalPosition({waypointX, 3, 0});
  // P2 goes straight above P1, so the turn at P1 changes the direction from +x to exactly +y.
  Find("Line/P2")->SetLocalPosition({waypointX, 5, 0});
  Tick();
  StartLevel();
  Enemy* fish = Fish(0, "Runner");
  ASSERT_NE(fish, nullptr);
  Entity* body = fish->GetEntity();
  EXPECT_EQ(body->WorldPosition(), (Vec3{-8, 3, 0}));

  Tick();
  // Heading +x wants 0 + 90 degrees; a tick turns 3 x 0.02 of the way.
  EXPECT_NEAR(body->WorldRotation(), 90 * 0.06f, 1e-4);
  // The second step ends at -7, still short of the waypoint, so the target stays 1. The next step
  // is the deciding one.
  Tick();
  EXPECT_EQ(fish->GetTargetIndex(), 1);
  EXPECT_NEAR(body->WorldPosition().x, -7, 1e-5);

  // With 0.3 the step ends at -6.5, which is 0.2 from -6.7 and so nearer than before: the waypoint
  // is overshot but not passed. With 0.2 it ends 0.3 from -6.8, further than before, and the
  // waypoint is passed at once.
  Tick();
  if (!GetParam().passesAtOnce) {
    EXPECT_EQ(fish->GetTargetIndex(), 1);
    EXPECT_NEAR(body->WorldPosition().x, waypointX + 0.5f - GetParam().shortBy, 1e-5);  // beyond it
    EXPECT_EQ(EnemyField(*fish, "_direction"), json({1.0, 0.0, 0.0}));
    // From -6.5 to -6 the distance grows from 0.2 to 0.7, so this step passes the waypoint.
    Tick();
  }
  EXPECT_EQ(fish->GetTargetIndex(), 2);
  EXPECT_EQ(body->WorldPosition(), (Vec3{waypointX, 3, 0}));  // put back exactly, the rest dropped
  EXPECT_EQ(EnemyField(*fish, "_direction"), json({0.0, 1.0, 0.0}));
}

INSTANTIATE_TEST_SUITE_P(Steps, EnemyPassTest, ::testing::Values(PassCase{0.3f, false}, PassCase{0.2f, true}));

TEST_F(EnemyTest, PassingTheLastWaypointRemovesTheFishWithoutTellingTheCounter) {
  SendOne({{"_maxSpeed", 50}, {"_usesRoute", 1}});
  Find("Line/P2")->SetLocalPosition({-6.7f, 3.5f, 0});  // read when it becomes the target
  // The fish moves 1.0 a tick. Steps to -7 and -6 pass P1 at -6.7 and put it back there. From y 3
  // a step to 4 is no further from 3.5 than before, so the step to 5 passes P2 on the fourth tick.
  Tick(5);
  EXPECT_TRUE(All("Fish").empty());
  // The count stays at 1: leaving by the end of the route is neither a kill nor an arrival at the
  // base, so the wave does not end.
  EXPECT_EQ(CounterField("_enemyCount"), 1);
  EXPECT_FALSE(Passed());
}

struct ArmourCase {
  int hit;
  int hitPointsAfter;
  int splashes;
};

void PrintTo(const ArmourCase& c, std::ostream* os) { *os << "hit " << c.hit; }

class EnemyArmourTest : public EnemyTest, public ::testing::WithParamInterface<ArmourCase> {};

TEST_P(EnemyArmourTest, OnlyAHitStrongerThanTheArmourCountsAndThenWithItsWholeStrength) {
  Enemy* fish = SendOne({{"_maxSpeed", 5}, {"_armor", 2}, {"_hitPoints", 5}});
  TickUntilActive(*fish);
  fish->takeDamage(GetParam().hit);
  EXPECT_EQ(EnemyField(*fish, "_hitPoints"), GetParam().hitPointsAfter);
  // The animator's Health parameter has to follow the field, also when the hit is ignored.
  EXPECT_EQ(fish->GetEntity()->GetBehaviour<Animator>()->GetInteger("Health"), GetParam().hitPointsAfter);
  EXPECT_EQ(Splashes(), GetParam().splashes);
}

// Armour 2 stops hits of 1 and 2, since an equal hit is not stronger. A hit of 3 takes all 3 from
// 5 and leaves 2; the armour is not subtracted.
INSTANTIATE_TEST_SUITE_P(Armour2, EnemyArmourTest,
                         ::testing::Values(ArmourCase{1, 5, 0}, ArmourCase{2, 5, 0}, ArmourCase{3, 2, 1}));

TEST_F(EnemyTest, HitsBeforeTheStartMarkerAreIgnoredAndTheFishIsHalfSeenUntilThen) {
  Enemy* fish = SendOne({{"_maxSpeed", 5}, {"_hitPoints", 3}});
  // One tick moves the fish 0.1 to x -7.9. The marker at -7 is still 0.9 away, while the two
  // trigger radii add up to only 0.45.
  Tick();
  const SpriteRenderer* renderer = fish->GetEntity()->GetBehaviour<SpriteRenderer>();
  EXPECT_EQ(renderer->GetColor(), (Color{1, 0.5f, 0.25f, 0.5f}));
  EXPECT_FALSE(fish->IsActive());
  // A hit of 10 would kill a fish with 3 hit points, so an unchanged field shows that it was
  // dropped entirely.
  fish->takeDamage(10);
  EXPECT_EQ(EnemyField(*fish, "_hitPoints"), 3);
  EXPECT_EQ(Splashes(), 0);

  TickUntilActive(*fish);
  EXPECT_EQ(renderer->GetColor(), (Color{1, 0.5f, 0.25f, 1}));
  fish->takeDamage(1);
  EXPECT_EQ(EnemyField(*fish, "_hitPoints"), 2);
  EXPECT_EQ(Splashes(), 1);
}

TEST_F(EnemyTest, TwoKillingHitsInOneTickPayOnceReportOnceAndTheFishGoesAfterItsDeathDelay) {
  LoadWaves({WaveOf({"Sardine", "Sardine"}, 0.5f)});
  StartLevel();
  // 25 ticks are the 0.5 s spawn interval, so the second sardine is out. It keeps the wave going
  // after the first one dies.
  Tick(25);
  Enemy* fish = Fish(0);
  ASSERT_NE(Fish(1), nullptr);
  TickUntilActive(*fish);
  const int money = BarPanel::Money();
  // The result is dropped on purpose: sounds from before the hits must not appear in the check
  // further down.
  Started("");

  // The first hit takes all 3 hit points. The second finds the fish dead and must add no reward,
  // sound, splash or count.
  fish->takeDamage(3);
  fish->takeDamage(3);
  EXPECT_EQ(BarPanel::Money(), money + 15);
  EXPECT_EQ(CounterField("_enemyCount"), 1);
  EXPECT_EQ(Started("fx/"), std::vector<std::string>{"fx/e1"});
  EXPECT_EQ(Splashes(), 1);
  EXPECT_FALSE(fish->IsActive());
  EXPECT_EQ(EnemyField(*fish, "_speed"), 0.0);

  // A handle can still be asked whether the entity exists after it has been removed, which a plain
  // pointer cannot.
  const EntityHandle body = fish->GetEntity()->Handle();
  const Vec3 at = body->WorldPosition();
  // The body is still there after 31 ticks and gone after the 32nd, so the death delay ends
  // between 0.62 s and 0.64 s. Until then it stands still and further hits do nothing.
  Tick(31);  // 0.62 s
  ASSERT_TRUE(body.Exists());
  EXPECT_EQ(body->WorldPosition(), at);
  fish->takeDamage(3);
  EXPECT_EQ(Splashes(), 1);
  EXPECT_EQ(BarPanel::Money(), money + 15);
  Tick();
  EXPECT_FALSE(body.Exists());
  EXPECT_EQ(CounterField("_enemyCount"), 1);
}

TEST_F(EnemyTest, TheLastFishOfTheLastWaveTakingTheBasesLastHealthPassesTheLevel) {
  WriteFish("Dart", {{"_maxSpeed", 50}, {"_damage", 1}});
  LoadWaves({WaveOf({"Dart"})}, 1);
  StartLevel();
  Started("music/");
  // At 1.0 a tick the way along Lane to the base takes about 20 ticks. The limit of 60 only stops
  // the loop if the fish never arrives.
  for (int i = 0; i < 60 && !All("Dart").empty(); ++i) Tick();
  ASSERT_TRUE(All("Dart").empty());
  EXPECT_EQ(All("Burst").size(), 1u);
  // Health 0 and the end of the last wave fall together here, and the pass has to win over the
  // loss.
  EXPECT_EQ(BarPanel::Health(), 0);
  EXPECT_TRUE(Passed());
  EXPECT_EQ(SettingsStore::GetInt("LevelLock", 0), 2);
  EXPECT_EQ(Started("music/"), std::vector<std::string>{"music/m2"});
  // Three more seconds give a late losing screen time to appear.
  Tick(150);
  EXPECT_TRUE(Shown("UI/Passed"));
  EXPECT_FALSE(Shown("UI/Lost"));
}

// Its move and its killing hit can fall in the tick in which it reaches the base.
TEST_F(EnemyTest, AFishKilledAsItReachesTheBaseIsCountedOnce) {
  LoadWaves({WaveOf({"Sardine", "Sardine"}, 0.5f)});
  StartLevel();
  Tick(25);
  Enemy* fish = Fish(0);
  TickUntilActive(*fish);
  fish->takeDamage(3);
  ASSERT_EQ(CounterField("_enemyCount"), 1);
  const EntityHandle body = fish->GetEntity()->Handle();
  // The dead fish is still in its death delay when it is put on the base. Touching the base costs
  // one health, 10 to 9, and removes the body at once, but the kill has already lowered the count
  // from 2 to 1 and it must not fall again.
  body->SetWorldPosition({8, 0, 0});
  Tick();
  EXPECT_FALSE(body.Exists());
  EXPECT_EQ(BarPanel::Health(), 9);
  EXPECT_EQ(CounterField("_enemyCount"), 1);
  EXPECT_EQ(CounterField("_currentCount"), 1);
  EXPECT_FALSE(Passed());
}

class EnemyHoldTest : public EnemyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnemyHoldTest, AHeldFishStandsForItsHoldOrUntilTheHatchBreaks) {
  const bool breaks = GetParam();
  Enemy* fish = SendOne({{"_maxSpeed", 5}});
  TickUntilActive(*fish);
  Entity* hatchEntity = _scene->CreateEntity("Hatch");
  HoldingHatch* hatch = hatchEntity->AddBehaviour<HoldingHatch>();
  Entity* body = fish->GetEntity();

  // The hold lasts 2 s, which is 100 ticks. A free fish at speed 5 would move 0.1 in each of them.
  fish->HatchStop(hatchEntity->Handle(), 2);
  const Vec3 held = body->WorldPosition();
  Tick(50);  // 1 s
  EXPECT_EQ(body->WorldPosition(), held);
  EXPECT_EQ(EnemyField(*fish, "currentHatch"), "Hatch");

  if (breaks) {
    fish->HatchRelease();
    Tick();
    EXPECT_NEAR(body->WorldPosition().x, held.x + 0.1f, 1e-5);
    // These ticks run past the moment the 2 s would have ended. The hatch must hear nothing then,
    // because the release has already cancelled the hold.
    Tick(50);
    EXPECT_TRUE(hatch->removed.empty());
  } else {
    // 99 ticks, 1.98 s, have now passed and the fish is still held. The next tick ends the hold.
    Tick(49);
    EXPECT_EQ(body->WorldPosition(), held);
    Tick();  // 2 s: let go, and swimming from the next tick
    ASSERT_EQ(hatch->removed.size(), 1u);
    EXPECT_EQ(hatch->removed[0], body->Handle());
    EXPECT_EQ(EnemyField(*fish, "currentHatch"), json());
    Tick();
    EXPECT_NEAR(body->WorldPosition().x, held.x + 0.1f, 1e-5);
  }
  EXPECT_EQ(EnemyField(*fish, "_speed"), 5.0);
}

INSTANTIATE_TEST_SUITE_P(HatchBreaks, EnemyHoldTest, ::testing::Bool());

TEST_F(EnemyTest, ADeadFishStaysStillWhenItsHoldEnds) {
  Enemy* fish = SendOne({{"_maxSpeed", 5}, {"_hitPoints", 1}});
  TickUntilActive(*fish);
  Entity* hatch = _scene->CreateEntity("Hatch");
  hatch->AddBehaviour<HoldingHatch>();
  fish->HatchStop(hatch->Handle(), 0.2f);
  fish->takeDamage(1);
  // 15 ticks are 0.3 s: past the 0.2 s hold, but inside the death delay, so the fish still exists.
  // Neither the end of the hold nor a release may give a dead fish its speed back.
  Tick(15);
  EXPECT_EQ(EnemyField(*fish, "_speed"), 0.0);
  fish->HatchRelease();
  EXPECT_EQ(EnemyField(*fish, "_speed"), 0.0);
}

struct PlacementCase {
  const char* what;
  // An index into the counter's _routes, which lists Lane as 0 and Line as 1, so 2 is the first
  // index past the list.
  int usesRoute;
  bool emptyLine;
  const char* error;  // nullptr: removed silently
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }

class EnemyPlacementTest : public EnemyTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(EnemyPlacementTest, AFishWithNoRouteToSwimIsRemovedAtOnce) {
  WriteFish("Lost", {{"_usesRoute", GetParam().usesRoute}});
  json entities = EnemyLevel({WaveOf({"Lost"})});
  if (GetParam().emptyLine) {
    for (json& entity : entities) {
      if (entity["name"] == "Line") entity["behaviours"][0]["_waypoints"] = json::array();
    }
  }
  Load(entities);
  Tick();
  // A route with too few waypoints reports that itself when the level loads. Clearing the list
  // leaves only what placing the fish reports.
  _errors.clear();
  StartLevel();
  // There is no tick after the start: the fish has to be gone before StartLevel returns.
  EXPECT_TRUE(All("Lost").empty());
  if (GetParam().error) {
    ASSERT_EQ(_errors.size(), 1u) << Joined(_errors);
    EXPECT_NE(_errors[0].find(GetParam().error), std::string::npos) << _errors[0];
  } else {
    EXPECT_TRUE(_errors.empty()) << Joined(_errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, EnemyPlacementTest,
                         ::testing::Values(PlacementCase{"a route without waypoints", 1, true, nullptr},
                                           PlacementCase{"an index past the list", 2, false,
                                                         "'Lost': _usesRoute 2 names no route"}));

struct LostFishCase {
  const char* what;
  int usesRoute;
  json lineWaypoints;
};

void PrintTo(const LostFishCase& c, std::ostream* os) { *os << c.what; }

class EnemyLostTest : public EnemyTest, public ::testing::WithParamInterface<LostFishCase> {};

// Removed at once, such a fish has ended like any other: its wave is over and the next begins,
// and after the last the level is passed.
TEST_P(EnemyLostTest, AFishRemovedForItsRouteHasEndedAndTheLevelGoesOn) {
  WriteFish("Lost", {{"_usesRoute", GetParam().usesRoute}});
  json entities = EnemyLevel({WaveOf({"Lost"}), WaveOf({"Lost", "Lost"}, 0.1f)});
  for (json& entity : entities) {
    if (entity["name"] == "Line") entity["behaviours"][0]["_waypoints"] = GetParam().lineWaypoints;
  }
  Load(entities);
  Tick();
  StartLevel();
  // The first wave's only fish ends during the start, so the second wave begins in the same call
  // and its first fish ends too, taking its count from 2 to 1.
  EXPECT_EQ(CounterField("_currentCount"), 2);
  EXPECT_EQ(CounterField("_enemyCount"), 1);  // the second wave's second fish is still to come
  EXPECT_FALSE(Passed());
  // The spawn interval of 0.1 s is 5 ticks, so 6 ticks cover the last fish, whose removal ends the
  // last wave.
  Tick(6);
  EXPECT_EQ(CounterField("_enemyCount"), 0);
  EXPECT_TRUE(Passed());
}

INSTANTIATE_TEST_SUITE_P(Routes, EnemyLostTest,
                         ::testing::Values(LostFishCase{"a route of one waypoint", 1, {"Line/P0"}},
                                           LostFishCase{"a route without waypoints", 1, json::array()},
                                           LostFishCase{"an index past the list", 2, {"Line/P0", "Line/P1", "Line/P2"}}));

TEST_F(EnemyTest, ARouteOfFewerThanTwoWaypointsSaysSoOnceAndIsEndLiesPastTheLast) {
  json entities = EnemyLevel({WaveOf({"Sardine"})});
  for (json& entity : entities) {
    if (entity["name"] == "Line") entity["behaviours"][0]["_waypoints"] = {"Line/P0"};
  }
  Load(entities);
  // Several ticks show that the message is not repeated on each one.
  Tick(3);
  EXPECT_EQ(_errors, std::vector<std::string>{Route::TooFewWaypoints});

  const Route* lane = BehaviourOf<Route>("Lane");
  // Lane has three waypoints. Index 2 is the last one and still a target; the end begins at 3.
  for (int index : {0, 1, 2}) EXPECT_FALSE(lane->IsEnd(index)) << index;
  for (int index : {3, 4}) EXPECT_TRUE(lane->IsEnd(index)) << index;
  EXPECT_EQ(lane->GetPosition(2), (Vec3{8, 3, 0}));
}

}  // namespace
}  // namespace tw::game::testing
