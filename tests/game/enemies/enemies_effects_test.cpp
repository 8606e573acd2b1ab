/*
 * Ticks small hand-built scenes and checks when three helper behaviours remove their entity or
 * another one: Smoke after its drift, DestroyBoundary when a projectile leaves, ExplosionDestroy
 * when called by name. Each test takes an entity's handle before acting, because the handle can
 * still be asked once the entity, and any raw pointer to it, is gone.
 */
#include <gtest/gtest.h>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/engine_types.h"
#include "engine/physics/trigger_area.h"
#include "game/enemies/destroy_boundary.h"
#include "game/enemies/explosion_destroy.h"
#include "game/enemies/smoke.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"

namespace tw::game::testing {
namespace {

class EffectsTest : public tw::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameTypes();
    // The fixture's own scene, so that it goes in TearDown before the entity pool is reset.
    _scene = std::make_unique<Scene>();
  }

  Entity* Area(const char* name, const char* tag, Vec3 at) {
    Entity* entity = _scene->CreateEntity(name);
    entity->SetTag(tag);
    entity->SetLocalPosition(at);
    entity->AddBehaviour<CircleTrigger>()->SetRadius(0.1f);
    return entity;
  }
};

TEST_F(EffectsTest, SmokeDriftsOneUnitAndIsRemovedInItsFourthTickOfAQuarterSecond) {
  Entity* puff = _scene->CreateEntity("Puff");
  puff->SetLocalPosition({2, 1, 0});
  const Smoke* smoke = puff->AddBehaviour<Smoke>();
  const EntityHandle handle = puff->Handle();
  // With the scale at 2.5, each 0.1 s tick below advances 0.25 s of game time, so the puff covers
  // 0.25 units a tick and the fourth tick completes the full second.
  Time::SetScale(2.5f);  // a tick's real time is capped at 0.1 s

  for (int tick = 1; tick <= 3; ++tick) {
    _scene->Tick(0.1);
    ASSERT_TRUE(handle.Exists()) << tick;
    EXPECT_NEAR((puff->WorldPosition() - Vec3{2, 1, 0}).Length(), 0.25f * tick, 1e-5) << tick;
  }
  const nlohmann::json direction = smoke->Type().FindField("_direction")->dump(*smoke);
  EXPECT_NEAR((Vec3{direction[0].get<float>(), direction[1].get<float>(), direction[2].get<float>()}).Length(), 1, 1e-5);
  EXPECT_EQ(direction[2], 0.0);
  _scene->Tick(0.1);
  EXPECT_FALSE(handle.Exists());
}

TEST_F(EffectsTest, TheBoundaryRemovesAHarpoonAsItLeavesAndNothingElse) {
  Entity* boundary = _scene->CreateEntity("Boundary");
  // The box reaches 5 units from its centre: 6 and 7 lie outside, 1 inside. The fish leaves too,
  // so only its tag spares it, and the incoming harpoon shows that entering does not count.
  boundary->AddBehaviour<BoxTrigger>()->SetSize({10, 10});
  boundary->AddBehaviour<DestroyBoundary>();
  Entity* harpoon = Area("Harpoon", "Projectile", {0, 0, 0});
  Entity* fish = Area("Fish", "Enemy", {0, 0, 0});
  Entity* incoming = Area("Incoming", "Projectile", {7, 0, 0});
  const EntityHandle harpoonHandle = harpoon->Handle(), fishHandle = fish->Handle(), incomingHandle = incoming->Handle();
  // The first tick lets the boundary register who is inside; without it there would be no overlap
  // to leave.
  _scene->Tick(0.02);

  harpoon->SetLocalPosition({6, 0, 0});
  fish->SetLocalPosition({0, 6, 0});
  incoming->SetLocalPosition({1, 0, 0});
  _scene->Tick(0.02);
  EXPECT_FALSE(harpoonHandle.Exists());
  EXPECT_TRUE(fishHandle.Exists());
  EXPECT_TRUE(incomingHandle.Exists());
}

TEST_F(EffectsTest, AnAnimationEventRemovesTheEffectByName) {
  Entity* splash = _scene->CreateEntity("Splash");
  ExplosionDestroy* effect = splash->AddBehaviour<ExplosionDestroy>();
  const EntityHandle handle = splash->Handle();
  std::string error;
  ASSERT_TRUE(effect->Type().Call(*effect, "destroyThis", {}, &error)) << error;
  EXPECT_FALSE(handle.Exists());
}

}  // namespace
}  // namespace tw::game::testing
