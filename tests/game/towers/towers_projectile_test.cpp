#include <gtest/gtest.h>

#include "engine/physics/trigger_area.h"
#include "game/towers/towers_fixture.h"

namespace tw::game::testing {
namespace {

class ProjectileTest : public TowersTest {
 protected:
  // A harpoon of `fields` made at `from` and aimed at `to`, as the tower does; no tick yet.
  Entity* Launch(Vec2 from, Vec2 to, const json& fields = {{"_speed", 10}, {"_damage", 2}}) {
    WriteHarpoon(fields);
    DataErrors errors;
    const Template* harpoon = _data->FindTemplate("Harpoon", errors);
    EXPECT_NE(harpoon, nullptr);
    Entity* made = _scene->Instantiate(*harpoon, Vec3{from.x, from.y, 0}, 0);
    made->GetBehaviour<Projectile>()->SetTarget(to);
    return made;
  }

  int HitPoints(const char* fish) const { return FieldOf<Enemy>(fish, "_hitPoints").get<int>(); }
};

TEST_F(ProjectileTest, FliesAlongItsHeadingTowardWhereItWasAimed) {
  LoadTowerLevel({}, false);
  Entity* harpoon = Launch({1, 1}, {4, 5});
  const Projectile& flight = *harpoon->GetBehaviour<Projectile>();
  EXPECT_NEAR(flight.Direction().x, 0.6f, 1e-6);
  EXPECT_NEAR(flight.Direction().y, 0.8f, 1e-6);
  EXPECT_NEAR(harpoon->WorldRotation(), 53.1301f, 1e-3);
  Tick();  // 10 a second for 0.02 s
  EXPECT_NEAR(harpoon->WorldPosition().x, 1.12f, 1e-5);
  EXPECT_NEAR(harpoon->WorldPosition().y, 1.16f, 1e-5);
}

TEST_F(ProjectileTest, AimedAtItsOwnPlaceItHasNoDirectionAndFliesAsItWasMade) {
  LoadTowerLevel({}, false);
  Entity* harpoon = Launch({2, 3}, {2, 3.000001f});
  EXPECT_EQ(harpoon->GetBehaviour<Projectile>()->Direction(), (Vec2{0, 0}));
  EXPECT_EQ(harpoon->WorldRotation(), 0);
  Tick();
  EXPECT_NEAR(harpoon->WorldPosition().x, 2.2f, 1e-5);
  EXPECT_NEAR(harpoon->WorldPosition().y, 3, 1e-6);
}

TEST_F(ProjectileTest, PlaysTheLaunchSoundOnceBeforeItsFirstTick) {
  LoadTowerLevel({}, false);
  Launch({0, 0}, {5, 0});
  EXPECT_TRUE(Started("fx/").empty());
  Tick();
  EXPECT_EQ(Started("fx/"), (std::vector<std::string>{"fx/e0"}));
  Tick(3);
  EXPECT_TRUE(Started("fx/").empty());
}

// A fish right at the tower is hit in the tick the harpoon was made, before its first tick: the
// launch is still heard, once.
TEST_F(ProjectileTest, AHarpoonThatHitsBeforeItsFirstTickIsStillHeard) {
  WriteTower({{"shootingSpeed", 0}});
  LoadTowerLevel({{"A", 1}});
  Enter("A", {0.2f, 0});  // taken as the target in this tick's contacts, after the tower's tick
  Tick();
  EXPECT_EQ(Harpoons(), 0u);
  EXPECT_EQ(HitPoints("A"), 9);
  EXPECT_EQ(Started("fx/e0").size(), 1u);
  Tick();
  EXPECT_EQ(Started("fx/e0").size(), 1u);  // the next harpoon's
  EXPECT_EQ(HitPoints("A"), 8);
}

struct HitCase {
  const char* what;
  bool active;
  int armor;
  int hitPointsAfter;  // of 10, hit for 2
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.what; }

class ProjectileHitTest : public ProjectileTest, public ::testing::WithParamInterface<HitCase> {};

// The harpoon is used up on the first fish it touches; whether the hit counts is the fish's call.
TEST_P(ProjectileHitTest, IsUsedUpOnTheFishItTouchesWhetherOrNotTheHitCounts) {
  const HitCase& c = GetParam();
  LoadTowerLevel({{.name = "A", .active = c.active, .armor = c.armor}}, false);
  Put("A", {1.5f, 0});
  Tick();
  Launch({0, 0}, {1.5f, 0});
  Tick(10);
  EXPECT_EQ(Harpoons(), 0u);
  EXPECT_EQ(HitPoints("A"), c.hitPointsAfter);
}

INSTANTIATE_TEST_SUITE_P(Fish, ProjectileHitTest,
                         ::testing::Values(HitCase{"active", true, 0, 8}, HitCase{"armour below the damage", true, 1, 8},
                                           HitCase{"armour equal to the damage", true, 2, 10},
                                           HitCase{"inactive", false, 0, 10}),
                         [](const auto& info) { return std::string("Case") + std::to_string(info.index); });

// Aimed at B, the harpoon passes over an area that is no fish and is used up on A, which swam
// into its path; B is untouched.
TEST_F(ProjectileTest, HitsTheFirstFishInItsPathAndPassesOverAnythingElse) {
  LoadTowerLevel({{"A"}, {"B"}}, false);
  Entity* rock = _scene->CreateEntity("Rock");
  rock->SetWorldPosition({0.7f, 0, 0});
  rock->AddBehaviour<CircleTrigger>();
  Put("A", {1.5f, 0});
  Put("B", {3, 0});
  Tick();
  Launch({0, 0}, {3, 0});
  Tick(20);
  EXPECT_EQ(Harpoons(), 0u);
  EXPECT_EQ(HitPoints("A"), 8);
  EXPECT_EQ(HitPoints("B"), 10);
}

}  // namespace
}  // namespace tw::game::testing
