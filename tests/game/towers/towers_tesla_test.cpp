#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/towers/tesla_tower.h"
#include "game/towers/towers_fixture.h"

namespace tw::game::testing {
namespace {

// Tesla towers of range 1 that rest a second and pulse a second, and fish offstage.
class TeslaTest : public TowersTest {
 protected:
  void SetUp() override {
    TowersTest::SetUp();
    AddAnimationSet("tesla_tower", {AnimationParameter{"Upgraded", ParameterKind::Bool, 0}}, "Idle", false);
    WriteTesla(1, 1);
  }

  // The tower's template: seconds of rest between pulses, seconds a pulse lasts.
  void WriteTesla(double rest, double pulse, int damage = 1) {
    const json tower = {
        {"name", "Tesla"},
        {"behaviours",
         {{{"type", "CircleTrigger"}, {"_radius", 1}},
          {{"type", "SpriteRenderer"}},
          {{"type", "Animator"}, {"_controller", "tesla_tower"}},
          {{"type", "TeslaTower"},
           {"shootingSpeed", rest},
           {"shootingTime", pulse},
           {"_damage", damage},
           {"touchUpgradeIcon", "towers/touch_up"}}}},
        {"children",
         {{{"name", "Pulse"}, {"behaviours", {{{"type", "SpriteRenderer"}}}}},
          {{"name", "TouchIcon"}, {"behaviours", {{{"type", "SpriteRenderer"}, {"_sprite", "towers/touch"}}}}}}}};
    Write("templates/Tesla.json", tower.dump());
  }

  Entity* Place(const char* name, Vec2 at) {
    DataErrors errors;
    Entity* tower = _scene->Instantiate(*_data->FindTemplate("Tesla", errors), {at.x, at.y, 0}, 0);
    tower->SetName(name);
    return tower;
  }
  void LoadTesla(const std::vector<FishAt>& fish = {}) {
    LoadTowerLevel(fish, false);
    Place("Tesla", {0, 0});
    _placedAt = Time::Clock();
  }

  TeslaTower* TheTesla() const { return BehaviourOf<TeslaTower>("Tesla"); }
  int HitPoints(const char* fish) const { return EnemyField(*FishNamed(fish), "_hitPoints").get<int>(); }
  int Electric() const { return MusicController::Instance()->ElectricNoiseCounter(); }
  bool PulseShown() const { return Find("Tesla/Pulse")->GetBehaviour<SpriteRenderer>()->Enabled(); }
  // Ticks until the pulse switches on (or off); the game time since placement.
  double UntilPulse(bool on) {
    for (int i = 0; i < 500 && TheTesla()->Shooting() != on; ++i) Tick();
    return Time::Clock() - _placedAt;
  }
  int Strikes() const { return static_cast<int>(std::count(_lines.begin(), _lines.end(), "Does damage")); }

  double _placedAt = 0;
};

// Rest a second (and the tick that starts the pulse), pulse half a second (and the tick that ends
// it): the pulse's picture and the electric noise last exactly as long. Rest and pulse differ, so
// neither can pass for the other.
TEST_F(TeslaTest, ATowerRestsThenPulsesWithItsPictureAndTheElectricNoise) {
  WriteTesla(1, 0.5);
  LoadTesla();
  Tick();
  EXPECT_FALSE(PulseShown());
  EXPECT_FALSE(Find("Tesla")->GetBehaviour<CircleTrigger>()->Enabled());
  EXPECT_NEAR(UntilPulse(true), 1.0 + 2 * Dt, Dt + 1e-6);
  EXPECT_TRUE(PulseShown());
  EXPECT_EQ(Electric(), 1);
  const double began = Time::Clock();
  UntilPulse(false);
  EXPECT_NEAR(Time::Clock() - began, 0.5 + Dt, Dt + 1e-6);
  EXPECT_FALSE(PulseShown());
  EXPECT_EQ(Electric(), 0);
}

// A fish inside when the pulse starts is struck once; one that comes in during the pulse is
// struck as it comes, and again if it leaves and comes back; one inside only between pulses never.
// Every strike is logged, even one the fish's armour turns.
TEST_F(TeslaTest, APulseStrikesWhoIsInsideOnceAndEachComerAsItComes) {
  LoadTesla({{"Inside"}, {"Comer"}, {"Between"}, {"Armoured", 1, true, 5}});
  Put("Inside", {0.5f, 0});
  Put("Armoured", {0, 0.5f});
  Put("Between", {-0.5f, 0});
  Tick();
  Leave("Between");  // gone before the pulse
  UntilPulse(true);
  Tick();
  EXPECT_EQ(HitPoints("Inside"), 9);
  EXPECT_EQ(HitPoints("Armoured"), 10);
  EXPECT_EQ(Strikes(), 2);
  Tick(10);
  EXPECT_EQ(HitPoints("Inside"), 9);
  Enter("Comer", {0, -0.5f});
  EXPECT_EQ(HitPoints("Comer"), 9);
  Leave("Comer");
  Enter("Comer", {0, -0.5f});
  EXPECT_EQ(HitPoints("Comer"), 8);
  UntilPulse(false);
  Enter("Between", {-0.5f, 0});
  Tick(10);
  EXPECT_EQ(HitPoints("Between"), 10);
  EXPECT_EQ(Strikes(), 4);
}

TEST_F(TeslaTest, AfterTheUpgradeEachStrikeDealsTwo) {
  LoadTesla({{"A"}});
  TheTesla()->UpgradeTower();
  Put("A", {0.5f, 0});
  UntilPulse(true);
  Tick();
  EXPECT_EQ(HitPoints("A"), 8);
  EXPECT_TRUE(Find("Tesla")->GetBehaviour<Animator>()->GetBool("Upgraded"));
  EXPECT_EQ(FieldOf<SpriteRenderer>("Tesla/TouchIcon", "_sprite"), "towers/touch_up");
}

// The upgrade doubles the template's strike, so a tower drawn stronger than the default does not
// fall back to 2; the encyclopedia's figures say the same.
TEST_F(TeslaTest, TheUpgradeDoublesTheTemplatesStrike) {
  WriteTesla(1, 1, 3);
  LoadTesla({{"A"}});
  EXPECT_EQ(TheTesla()->StatsAfterUpgrade().damage, 6);
  TheTesla()->UpgradeTower();
  EXPECT_EQ(TheTesla()->Stats().damage, 6);
  Put("A", {0.5f, 0});
  UntilPulse(true);
  Tick();
  EXPECT_EQ(HitPoints("A"), 4);
}

// Three towers pulsing at once hold the noise until the last pulse ends; a tower removed mid-pulse
// gives its share back, so the noise never plays on with no tower left to make it.
TEST_F(TeslaTest, TheElectricNoiseCountsEveryPulsingTowerAndARemovedOneGivesItsShareBack) {
  LoadTesla();
  Place("Second", {5, 0});
  Place("Third", {-5, 0});
  UntilPulse(true);
  EXPECT_EQ(Electric(), 3);
  Find("Second")->Destroy();
  Tick();
  EXPECT_EQ(Electric(), 2);
  Find("Third")->Destroy();
  Find("Tesla")->Destroy();
  Tick();
  EXPECT_EQ(Electric(), 0);
}

}  // namespace
}  // namespace tw::game::testing
