/*
 * Sends one fish through a running level, damages it, and checks the signs that takeDamage
 * switches on. SetUp writes the pop template and its sprites; SendArmoured writes the fish
 * template, starts a one-fish wave and returns the fish once it is active. The tests then read the
 * sign entities back, letting time run with Tick, where one tick is 0.02 s.
 */
#include <gtest/gtest.h>

#include "engine/core/entity.h"
#include "engine/render/sprite_renderer.h"
#include "game/enemies/armour_sign.h"
#include "game/enemies/enemies_level_fixture.h"
#include "game/enemies/health_bar.h"
#include "game/enemies/reward_pop.h"
#include "game/level/bar_panel.h"

namespace tw::game::testing {
namespace {

// What a fish shows besides itself: its bar once wounded, its shield when armour stops a hit, and
// "+N" where its reward is paid.
class FishSignsTest : public EnemiesTest {
 protected:
  void SetUp() override {
    EnemiesTest::SetUp();
    AddSprite("fx/fill", 54, 7);
    std::string glyphs = "[";
    // The plus comes first and the digits follow in order, so digit d sits at index d + 1 of
    // _glyphs: "+15" uses elements 0, 2 and 6.
    for (const char* glyph : {"plus", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
      AddSprite(std::string("fx/g") + glyph);
      glyphs += std::string(glyphs.size() > 1 ? ", " : "") + "\"fx/g" + glyph + "\"";
    }
    Write("templates/Pop.json", R"({"name": "Pop", "behaviours": [{"type": "RewardPop", "_glyphs": )" + glyphs +
                                    R"(], "_advance": 0.2, "_riseSpeed": 1, "_seconds": 0.9}]})");
  }

  // A fish with a bar 0.5 above it, a shield and the reward pop, sent alone and brought past its
  // start marker.
  Enemy* SendArmoured(int hitPoints, int armour, int reward) {
    // Both signs start inactive, so a test that finds one active knows a hit switched it on. The
    // paths in _healthBar, _armourSign and _fill must match the names of the children below.
    json fish = {
        {"name", "Puffer"},
        {"tag", "Enemy"},
        {"behaviours",
         {{{"type", "SpriteRenderer"}},
          {{"type", "CircleTrigger"}, {"_radius", 0.25}},
          {{"type", "Animator"}, {"_controller", "fish"}},
          {{"type", "Enemy"},
           {"_maxSpeed", 5},
           {"_hitPoints", hitPoints},
           {"_armor", armour},
           {"_reward", reward},
           {"_rewardPrefab", "Pop"},
           {"_healthBar", "Puffer/HealthBar"},
           {"_armourSign", "Puffer/ArmourSign"}}}},
        {"children",
         {{{"name", "HealthBar"},
           {"active", false},
           {"behaviours",
            {{{"type", "SpriteRenderer"}}, {{"type", "HealthBar"}, {"_fill", "Puffer/HealthBar/Fill"}, {"_height", 0.5}}}},
           {"children",
            {{{"name", "Fill"},
              {"position", {-0.27, 0}},
              {"behaviours", {{{"type", "SpriteRenderer"}, {"_sprite", "fx/fill"}}}}}}}},
          {{"name", "ArmourSign"},
           {"active", false},
           {"behaviours", {{{"type", "SpriteRenderer"}}, {{"type", "ArmourSign"}, {"_height", 0.1}, {"_seconds", 0.5}}}}}}}};
    Write("templates/Puffer.json", fish.dump());
    LoadWaves({WaveOf({"Puffer"})});
    StartLevel();
    Enemy* enemy = Fish(0, "Puffer");
    // EXPECT and not ASSERT, because a fatal assertion returns no value and cannot stand in a
    // function that returns a pointer. The null goes back to the caller, which asserts on it.
    EXPECT_NE(enemy, nullptr);
    if (enemy) TickUntilActive(*enemy);
    return enemy;
  }

  static Entity& Child(const Enemy& fish, const char* name) { return *fish.GetEntity()->FindChild(name); }
};

TEST_F(FishSignsTest, TheBarAppearsOnTheFirstHitThatCountsShrinksWithTheHealthAndRidesLevelAboveTheFish) {
  Enemy* fish = SendArmoured(4, 0, 5);
  ASSERT_NE(fish, nullptr);
  Entity& bar = Child(*fish, "HealthBar");
  Entity& fill = *bar.FindChild("Fill");
  Tick(5);
  EXPECT_FALSE(bar.ActiveSelf()) << "a whole fish has no bar";

  // Losing 1 of 4 hit points leaves 0.75; the hit of 2 below leaves 1 of 4, so 0.25.
  fish->takeDamage(1);
  EXPECT_TRUE(bar.ActiveSelf());
  EXPECT_FLOAT_EQ(bar.GetBehaviour<HealthBar>()->Fraction(), 0.75f);
  EXPECT_FLOAT_EQ(fill.LocalScale().x, 0.75f);
  fish->takeDamage(2);
  EXPECT_FLOAT_EQ(fill.LocalScale().x, 0.25f);

  // The fish swims and turns toward its next waypoint; the bar follows it, level, 0.5 above.
  for (int i = 0; i < 40; ++i) {
    Tick();
    const Vec3 at = fish->GetEntity()->WorldPosition();
    EXPECT_NEAR(bar.WorldPosition().x, at.x, 1e-4);
    EXPECT_NEAR(bar.WorldPosition().y, at.y + 0.5f, 1e-4);
    // The bar is a child of the turning fish and would inherit its rotation, so it has to be
    // levelled again as the fish turns.
    EXPECT_NEAR(bar.WorldRotation(), 0, 1e-3);
  }
  EXPECT_NE(fish->GetEntity()->WorldRotation(), 0) << "the fish itself has turned";

  fish->takeDamage(1);
  EXPECT_FALSE(bar.ActiveSelf()) << "a dead fish has no bar";
}

TEST_F(FishSignsTest, AHitTheArmourStopsFlashesTheShieldWhichFadesAndHidesAndAHitThatCountsDoesNot) {
  Enemy* fish = SendArmoured(6, 1, 8);
  ASSERT_NE(fish, nullptr);
  Entity& sign = Child(*fish, "ArmourSign");
  Entity& bar = Child(*fish, "HealthBar");

  // A hit of 1 against armour 1 takes nothing, while the hit of 2 further down takes the full 2,
  // from 6 to 4: armour decides whether a hit counts and is not subtracted from it.
  fish->takeDamage(1);
  EXPECT_EQ(fish->HitPoints(), 6);
  EXPECT_TRUE(sign.ActiveSelf());
  EXPECT_FALSE(bar.ActiveSelf()) << "nothing was taken, so there is nothing to show";
  EXPECT_NEAR(sign.WorldPosition().y, fish->GetEntity()->WorldPosition().y + 0.1f, 1e-4);
  Tick(10);  // 0.2 s of 0.5
  // 0.3 s of 0.5 are left, a share of 0.6, and the bounds allow 0.2 either side.
  const float alpha = sign.GetBehaviour<SpriteRenderer>()->GetColor().a;
  EXPECT_GT(alpha, 0.4f);
  EXPECT_LT(alpha, 0.8f);
  fish->takeDamage(1);  // lit again
  EXPECT_FLOAT_EQ(sign.GetBehaviour<ArmourSign>()->Left(), 0.5f);
  // 26 ticks are 0.52 s, just past the restored 0.5, so the shield is hidden again before the hit
  // that counts is tried.
  Tick(26);
  EXPECT_FALSE(sign.ActiveSelf());

  fish->takeDamage(2);
  EXPECT_EQ(fish->HitPoints(), 4);
  EXPECT_FALSE(sign.ActiveSelf());
  EXPECT_TRUE(bar.ActiveSelf());
}

TEST_F(FishSignsTest, TheKillShowsPlusTheRewardWhereTheFishDiedRisingAndFadingUntilItGoes) {
  Enemy* fish = SendArmoured(1, 0, 15);
  ASSERT_NE(fish, nullptr);
  // Place and money are read before the kill, because takeDamage itself pays the reward and makes
  // the pop.
  const Vec3 at = fish->GetEntity()->WorldPosition();
  const int money = BarPanel::Money();
  fish->takeDamage(1);
  EXPECT_EQ(BarPanel::Money(), money + 15);
  const std::vector<Entity*> pops = All("Pop");
  ASSERT_EQ(pops.size(), 1u);
  Entity& pop = *pops[0];
  EXPECT_EQ(pop.GetBehaviour<RewardPop>()->Text(), "+15");
  EXPECT_EQ(pop.WorldPosition(), at);
  // One glyph a character, centred on the spot, drawn with the glyphs the data gives.
  const std::vector<Entity*> glyphs = pop.Children();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0]->GetBehaviour<SpriteRenderer>()->GetSprite()->id, "fx/gplus");
  EXPECT_EQ(glyphs[1]->GetBehaviour<SpriteRenderer>()->GetSprite()->id, "fx/g1");
  EXPECT_EQ(glyphs[2]->GetBehaviour<SpriteRenderer>()->GetSprite()->id, "fx/g5");
  // Three glyphs 0.2 apart, centred, stand at -0.2, 0 and 0.2.
  EXPECT_NEAR(glyphs[0]->LocalPosition().x, -0.2f, 1e-5);
  EXPECT_NEAR(glyphs[2]->LocalPosition().x, 0.2f, 1e-5);

  Tick(30);  // 0.6 s
  EXPECT_GT(pop.WorldPosition().y, at.y + 0.5f);
  const float alpha = glyphs[1]->GetBehaviour<SpriteRenderer>()->GetColor().a;
  EXPECT_GT(alpha, 0);
  EXPECT_LT(alpha, 1);
  // The handle is taken while the pop still exists, since the reference must not be used
  // afterwards. 30 + 16 ticks make 0.92 s, past the 0.9 s in _seconds.
  const EntityHandle handle = pop.Handle();
  Tick(16);
  EXPECT_FALSE(handle.Exists());
}

}  // namespace
}  // namespace tw::game::testing
