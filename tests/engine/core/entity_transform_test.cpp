/*
 * Checks how local position, rotation in degrees and scale combine down a parent chain, how
 * setting a world value is turned back into a local one, and how the tree is edited and searched.
 * World values are worked out by scaling, then turning, then moving at each level, from the entity
 * up to its root. Most tests use entities of the fixture's live scene; the last builds a tree from
 * the pool with no scene at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/entity.h"
#include "engine/core/entity_pool.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

// Floats near 200, the largest angles compared here, are about 0.000015 apart, so this leaves room
// for a few roundings.
constexpr float Tolerance = 1e-4f;

// A macro, so that a failure names the line of the test that used it. The copy means the
// expression is evaluated once, and the do-while makes it one statement.
#define EXPECT_VEC3_NEAR(actual, ex, ey, ez) \
  do {                                       \
    const Vec3 v_ = (actual);                \
    EXPECT_NEAR(v_.x, (ex), Tolerance);      \
    EXPECT_NEAR(v_.y, (ey), Tolerance);      \
    EXPECT_NEAR(v_.z, (ez), Tolerance);      \
  } while (false)

class EntityTransformTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LiveScene();
  }

  // The parent is set at creation, so the values given are relative to it.
  Entity* Make(const char* name, Entity* parent, Vec3 position, float rotation, Vec3 scale) {
    Entity* e = _scene->CreateEntity(name, parent);
    e->SetLocalPosition(position);
    e->SetLocalRotation(rotation);
    e->SetLocalScale(scale);
    return e;
  }
};

TEST_F(EntityTransformTest, WorldTransformComposesDownTheParentChain) {
  Entity* root = Make("Root", nullptr, {10, 0, 0}, 90, {2, 2, 1});
  Entity* arm = Make("Arm", root, {1, 0, 0.5f}, 45, {3, 3, 1});
  Entity* tip = Make("Tip", arm, {0, 1, 0}, -15, {1, 0.5f, 1});

  EXPECT_VEC3_NEAR(root->WorldPosition(), 10, 0, 0);
  // (1, 0) scaled by 2 is (2, 0), turned 90 degrees is (0, 2), moved is (10, 2).
  EXPECT_VEC3_NEAR(arm->WorldPosition(), 10, 2, 0.5f);
  // (0, 1) scaled by 3, turned 45: (-2.1213, 2.1213), plus (1, 0); then through the root as above.
  const float s = 3 * std::sqrt(0.5f);
  // In the arm's parent space the tip is at (1 - s, s). The root doubles that, turns it to (-2s,
  // 2(1 - s)) and adds 10 to x, which gives about (5.757, -2.243).
  EXPECT_VEC3_NEAR(tip->WorldPosition(), 10 - 2 * s, 2 * (1 - s), 0.5f);
  // Angles add up, 90 + 45 - 15, and scales multiply per axis: 2 * 3 * 1 = 6 for x and 2 * 3 * 0.5
  // = 3 for y.
  EXPECT_NEAR(tip->WorldRotation(), 120, Tolerance);
  EXPECT_VEC3_NEAR(tip->WorldScale(), 6, 3, 1);
  EXPECT_VEC3_NEAR(tip->LocalToWorld({0, 0, 0}), 10 - 2 * s, 2 * (1 - s), 0.5f);
  // The way back undoes the steps in reverse: less the position (0, 2), turned back (2, 0),
  // divided by the scale (1, 0).
  EXPECT_VEC3_NEAR(root->WorldToLocal({10, 2, 0.5f}), 1, 0, 0.5f);
}

TEST_F(EntityTransformTest, SetWorldPositionAndRotationRoundTripUnderATurnedScaledParent) {
  Entity* root = Make("Root", nullptr, {-4, 2, 0}, 30, {2, 0.5f, 1});
  Entity* mid = Make("Mid", root, {1, 1, 0}, -110, {1.5f, 3, 1});
  Entity* leaf = Make("Leaf", mid, {0, 0, 0}, 0, {1, 1, 1});

  for (const Vec3 target : {Vec3{0, 0, 0}, Vec3{4, 5, 0}, Vec3{-7.5f, 0.25f, 2}}) {
    leaf->SetWorldPosition(target);
    EXPECT_VEC3_NEAR(leaf->WorldPosition(), target.x, target.y, target.z);
  }
  leaf->SetWorldRotation(200);
  EXPECT_NEAR(leaf->WorldRotation(), 200, Tolerance);
  // The parents add up to -80 degrees, so the local angle is 280. It is kept as that and not
  // wrapped to -80.
  EXPECT_NEAR(leaf->LocalRotation(), 200 - (30 - 110), Tolerance);

  Entity* lone = Make("Lone", nullptr, {}, 0, {1, 1, 1});
  lone->SetWorldPosition({3, 4, 5});
  // Without a parent there is nothing to convert, so the value must match exactly.
  EXPECT_EQ(lone->LocalPosition(), (Vec3{3, 4, 5}));
}

TEST_F(EntityTransformTest, ReparentingKeepsTheLocalTransform) {
  Entity* a = Make("A", nullptr, {5, 0, 0}, 90, {1, 1, 1});
  Entity* b = Make("B", nullptr, {1, 0, 0}, 0, {1, 1, 1});
  b->SetParent(a);
  EXPECT_EQ(b->LocalPosition(), (Vec3{1, 0, 0}));
  // The local (1, 0) is turned 90 degrees by A to (0, 1) and then moved by (5, 0).
  EXPECT_VEC3_NEAR(b->WorldPosition(), 5, 1, 0);
  EXPECT_EQ(b->Path(), "A/B");
  EXPECT_EQ(_scene->Roots(), (std::vector<Entity*>{a}));

  b->SetParent(nullptr);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(a->ChildCount(), 0u);
  // An entity without a parent is a root again, listed here after A.
  EXPECT_EQ(_scene->Roots(), (std::vector<Entity*>{a, b}));

  a->SetParent(b);
  b->SetParent(a);  // would make a loop: refused
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(a->Parent(), b);
}

TEST_F(EntityTransformTest, FindChildByNameAndByPathAndPathBack) {
  Entity* ui = _scene->CreateEntity("UI");
  Entity* panel = _scene->CreateEntity("Panel", ui);
  Entity* money = _scene->CreateEntity("Money", panel);
  Entity* lives = _scene->CreateEntity("Lives", panel);

  EXPECT_EQ(ui->FindChild("Panel"), panel);
  EXPECT_EQ(ui->FindChild("Panel/Money"), money);
  EXPECT_EQ(panel->FindChild("Lives"), lives);
  EXPECT_EQ(ui->FindChild("Money"), nullptr) << "a bare name looks at direct children only";
  EXPECT_EQ(ui->FindChild("Panel/Gems"), nullptr);
  EXPECT_EQ(ui->FindChild(""), nullptr);
  EXPECT_EQ(_scene->Find("UI/Panel/Money"), money);
  EXPECT_EQ(_scene->Find("UI"), ui);
  // Find starts its path at the roots, so the name of a child alone does not match.
  EXPECT_EQ(_scene->Find("Panel"), nullptr);
  EXPECT_EQ(money->Path(), "UI/Panel/Money");
  EXPECT_EQ(_scene->Find(money->Path()), money);

  // Two children of one name: the first wins until it is destroyed.
  Entity* secondMoney = _scene->CreateEntity("Money", panel);
  EXPECT_EQ(ui->FindChild("Panel/Money"), money);
  money->Destroy();
  // No tick is needed in between: a destroyed child drops out of searches and of Children() at
  // once, and the others keep their order.
  EXPECT_EQ(ui->FindChild("Panel/Money"), secondMoney);
  EXPECT_EQ(panel->Children(), (std::vector<Entity*>{lives, secondMoney}));
}

TEST_F(EntityTransformTest, PrototypeTreesParentWithoutAScene) {
  Entity* root = EntityPool::Create();
  root->SetName("Turret");
  Entity* barrel = EntityPool::Create();
  barrel->SetName("Barrel");
  barrel->SetParent(root);
  barrel->SetLocalPosition({0, 1, 0});
  // The root moves after the barrel was placed, and the barrel's world position has to follow: (0,
  // 1) plus (2, 0).
  root->SetLocalPosition({2, 0, 0});
  EXPECT_EQ(root->FindChild("Barrel"), barrel);
  EXPECT_EQ(barrel->Path(), "Turret/Barrel");
  EXPECT_VEC3_NEAR(barrel->WorldPosition(), 2, 1, 0);
  barrel->SetParent(nullptr);
  EXPECT_EQ(root->ChildCount(), 0u);
}

}  // namespace
}  // namespace tw
