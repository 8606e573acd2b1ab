/*
 * Checks that EntityHandle and Ref stop resolving the moment an entity is destroyed, while the
 * memory behind it lasts until the scene's next Tick ends. The tests hold raw pointers beside the
 * handles: a raw pointer may still be read between Destroy and Tick, but not after. The destructor
 * of HandleMarker counts into freedMarkers, which is how a test tells destroyed from freed.
 */
#include "engine/core/entity_handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/entity_pool.h"
#include "engine/core/scene.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

int freedMarkers = 0;

class HandleMarker : public Behaviour {
  TW_BEHAVIOUR(HandleMarker)

 public:
  static void Describe(TypeBuilder<HandleMarker>&) {}
  ~HandleMarker() override { ++freedMarkers; }
};

class HandleTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<HandleMarker>();
    // The count is shared by the tests of this file, so it starts from zero each time, whatever
    // was freed before.
    freedMarkers = 0;
    LiveScene();
  }
};

TEST_F(HandleTest, NullHandleAndRefPointNowhere) {
  const EntityHandle none;
  EXPECT_TRUE(none.IsNull());
  EXPECT_FALSE(none.Exists());
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_FALSE(Ref<HandleMarker>());
  EXPECT_FALSE(Ref<HandleMarker>(nullptr).EntityOf().Exists());
}

TEST_F(HandleTest, DestroyedEntityIsGoneAtOnceButItsMemoryStaysUntilTheEndOfTheTick) {
  Entity* fish = _scene->CreateEntity("Fish");
  fish->AddBehaviour<HandleMarker>();
  // With two markers on one entity the Ref has to remember which one it means, here index 1, and
  // not just the entity.
  HandleMarker* second = fish->AddBehaviour<HandleMarker>();
  const EntityHandle handle = fish->Handle();
  const Ref<HandleMarker> ref(second);
  ASSERT_EQ(handle.Get(), fish);
  ASSERT_EQ(ref.Get(), second);
  EXPECT_EQ(ref.Index(), 1u);

  fish->Destroy();
  EXPECT_FALSE(handle.Exists());
  EXPECT_FALSE(ref);
  EXPECT_FALSE(fish->Handle().Exists()) << "a dead entity hands out no live handle";
  EXPECT_EQ(_scene->Find("Fish"), nullptr);

  // End-of-tick work still runs before the memory goes.
  std::string seen;
  // The callback reads the name through the raw pointer. Seeing "Fish" shows that it ran before
  // the entity was freed, and the count going from 0 to 2 shows that Tick did the freeing.
  _scene->AtEndOfTick([&] { seen = fish->Name(); });
  EXPECT_EQ(freedMarkers, 0);
  _scene->Tick(0.02);
  EXPECT_EQ(seen, "Fish");
  EXPECT_EQ(freedMarkers, 2);
  EXPECT_FALSE(handle.Exists());
}

TEST_F(HandleTest, ReusedSlotDoesNotReviveOldHandles) {
  Entity* first = _scene->CreateEntity("First");
  const Ref<HandleMarker> oldRef(first->AddBehaviour<HandleMarker>());
  const EntityHandle oldHandle = first->Handle();
  first->Destroy();
  // This tick gives the slot back; the next entity can then take it.
  _scene->Tick(0.02);

  Entity* second = _scene->CreateEntity("Second");
  second->AddBehaviour<HandleMarker>();
  const EntityHandle newHandle = second->Handle();
  // If the index were not reused the checks below would prove little. With equal indices, the
  // handles must differ by something else they carry.
  ASSERT_EQ(newHandle.Index(), oldHandle.Index()) << "the freed slot is taken again";
  EXPECT_NE(newHandle, oldHandle);
  EXPECT_EQ(newHandle.Get(), second);
  EXPECT_FALSE(oldHandle.Exists());
  EXPECT_FALSE(oldRef);
}

TEST_F(HandleTest, ChildrenAreDestroyedWithTheirParent) {
  Entity* base = _scene->CreateEntity("Base");
  Entity* tower = _scene->CreateEntity("Tower", base);
  Entity* barrel = _scene->CreateEntity("Barrel", tower);
  Entity* other = _scene->CreateEntity("Other");
  const Ref<HandleMarker> barrelRef(barrel->AddBehaviour<HandleMarker>());
  const EntityHandle towerHandle = tower->Handle();
  // Base, Tower, Barrel and Other make 4. Destroying Tower takes Barrel along, so 2 are left at
  // once, without waiting for the tick.
  ASSERT_EQ(EntityPool::LiveCount(), 4u);

  tower->Destroy();
  EXPECT_EQ(EntityPool::LiveCount(), 2u);
  EXPECT_FALSE(towerHandle.Exists());
  EXPECT_FALSE(barrelRef);
  EXPECT_TRUE(barrel->IsDestroyed());
  EXPECT_TRUE(base->Handle().Exists());
  EXPECT_EQ(base->ChildCount(), 0u);
  EXPECT_EQ(base->FindChild("Tower"), nullptr);

  _scene->Tick(0.02);
  EXPECT_EQ(freedMarkers, 1);
  EXPECT_TRUE(base->Children().empty());
  EXPECT_EQ(other->Handle().Get(), other);
}

TEST_F(HandleTest, PrototypesHaveLiveHandlesButNoScene) {
  // An entity made straight from the pool belongs to no scene. Its handle and Ref resolve all the
  // same, so a live Ref does not mean that the behaviour is active.
  Entity* prototype = EntityPool::Create();
  EXPECT_TRUE(prototype->IsPrototype());
  EXPECT_EQ(prototype->Handle().Get(), prototype);
  EXPECT_FALSE(prototype->ActiveInHierarchy()) << "a prototype never comes to life";
  const Ref<HandleMarker> ref(prototype->AddBehaviour<HandleMarker>());
  EXPECT_TRUE(ref);
  EXPECT_FALSE(ref->IsActiveAndEnabled());
}

}  // namespace
}  // namespace tw
