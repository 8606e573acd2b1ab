#include "engine/core/entity_copier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/entity_pool.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

std::vector<std::string> copyEvents;

// The fields are public so the tests can set up prototypes by hand, as the loader would.
class CopyBarrel : public Behaviour {
  TW_BEHAVIOUR(CopyBarrel)

 public:
  static void Describe(TypeBuilder<CopyBarrel>& t) {
    t.Field("_shots", &CopyBarrel::_shots).Field("_owner", &CopyBarrel::_owner);
  }
  int _shots = 1;
  EntityHandle _owner;

 protected:
  void OnCreate() override { copyEvents.push_back(GetEntity()->Name() + ".Create"); }
  void OnEnable() override { copyEvents.push_back(GetEntity()->Name() + ".Enable"); }
  void OnStart() override { copyEvents.push_back(GetEntity()->Name() + ".Start"); }
};

class CopyTurret : public Behaviour {
  TW_BEHAVIOUR(CopyTurret)

 public:
  static void Describe(TypeBuilder<CopyTurret>& t) {
    t.Field("_power", &CopyTurret::_power)
        .Field("_self", &CopyTurret::_self)
        .Field("_aim", &CopyTurret::_aim)
        .Field("_outside", &CopyTurret::_outside)
        .Field("_barrel", &CopyTurret::_barrel)
        .Field("_foreign", &CopyTurret::_foreign)
        .Field("_targets", &CopyTurret::_targets);
  }
  int _power = 1;
  EntityHandle _self;
  EntityHandle _aim;
  EntityHandle _outside;
  Ref<CopyBarrel> _barrel;
  Ref<CopyBarrel> _foreign;
  std::vector<EntityHandle> _targets;

 protected:
  void OnCreate() override { copyEvents.push_back(GetEntity()->Name() + ".Create"); }
};

class TemplateCopyTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<CopyBarrel>();
    TypeRegistry::Add<CopyTurret>();
    copyEvents.clear();
    LiveScene();
    _outside = _scene->CreateEntity("Target");
    _outsideBarrel = _outside->AddBehaviour<CopyBarrel>();
    BuildPrototype();
    copyEvents.clear();
  }

  static Entity* Prototype(const char* name, Entity* parent) {
    Entity* e = EntityPool::Create();
    e->SetName(name);
    e->SetParent(parent);
    return e;
  }

  // Turret (CopyTurret) / Barrel (CopyBarrel) / Muzzle (hidden, CopyBarrel)
  //                      / Nozzle (CopyBarrel, disabled)
  void BuildPrototype() {
    _root = Prototype("Turret", nullptr);
    _root->SetTag("Tower");
    _root->SetLocalPosition({5, 5, 0});
    _root->SetLocalScale({2, 2, 1});
    Entity* barrel = Prototype("Barrel", _root);
    barrel->SetLocalPosition({0, 1, 0});
    Entity* muzzle = Prototype("Muzzle", barrel);
    muzzle->SetActive(false);
    muzzle->AddBehaviour<CopyBarrel>();
    Entity* nozzle = Prototype("Nozzle", _root);
    nozzle->AddBehaviour<CopyBarrel>()->SetEnabled(false);

    CopyBarrel* barrelPart = barrel->AddBehaviour<CopyBarrel>();
    barrelPart->_shots = 3;
    barrelPart->_owner = _root->Handle();
    CopyTurret* turret = _root->AddBehaviour<CopyTurret>();
    turret->_power = 9;
    turret->_self = _root->Handle();
    turret->_aim = barrel->Handle();
    turret->_outside = _outside->Handle();
    turret->_barrel = barrelPart;
    turret->_foreign = _outsideBarrel;
    turret->_targets = {barrel->Handle(), _outside->Handle(), EntityHandle()};
  }

  // Every reference of a copy points into that copy, or outside as the prototype's did.
  void ExpectWiredInto(Entity* copy) {
    ASSERT_NE(copy, nullptr);
    Entity* barrel = copy->FindChild("Barrel");
    ASSERT_NE(barrel, nullptr);
    ASSERT_NE(barrel, _root->FindChild("Barrel"));
    const auto* turret = copy->GetBehaviour<CopyTurret>();
    const auto* barrelPart = barrel->GetBehaviour<CopyBarrel>();
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(barrelPart, nullptr);
    EXPECT_EQ(turret->_power, 9);
    EXPECT_EQ(barrelPart->_shots, 3);
    EXPECT_EQ(barrelPart->_owner.Get(), copy);
    EXPECT_EQ(turret->_self.Get(), copy);
    EXPECT_EQ(turret->_aim.Get(), barrel);
    EXPECT_EQ(turret->_outside.Get(), _outside);
    EXPECT_EQ(turret->_barrel.Get(), barrelPart);
    EXPECT_EQ(turret->_foreign.Get(), _outsideBarrel);
    ASSERT_EQ(turret->_targets.size(), 3u);
    EXPECT_EQ(turret->_targets[0].Get(), barrel);
    EXPECT_EQ(turret->_targets[1].Get(), _outside);
    EXPECT_TRUE(turret->_targets[2].IsNull());
  }

  Entity* _outside = nullptr;
  CopyBarrel* _outsideBarrel = nullptr;
  Entity* _root = nullptr;
};

TEST_F(TemplateCopyTest, EachCopyHasItsOwnInsideReferencesAndSharesOutsideOnes) {
  Entity* first = _scene->InstantiatePrototype(*_root, nullptr);
  Entity* second = _scene->InstantiatePrototype(*_root, nullptr);
  ExpectWiredInto(first);
  ExpectWiredInto(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetScene(), _scene.get());
  EXPECT_EQ(first->Tag(), "Tower");
  EXPECT_EQ(first->LocalScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(first->FindChild("Barrel")->LocalPosition(), (Vec3{0, 1, 0}));
  EXPECT_EQ(_scene->Roots(), (std::vector<Entity*>{_outside, first, second}));

  // The prototype still points at itself.
  EXPECT_EQ(_root->GetBehaviour<CopyTurret>()->_aim.Get(), _root->FindChild("Barrel"));
  EXPECT_TRUE(_root->IsPrototype());
}

TEST_F(TemplateCopyTest, CopiesComeToLifeWithTheirFlagsAndThePrototypeNever) {
  EXPECT_TRUE(copyEvents.empty()) << "building a prototype runs no hooks";
  Entity* copy = _scene->InstantiatePrototype(*_root, nullptr);
  EXPECT_EQ(copyEvents, (std::vector<std::string>{"Turret.Create", "Barrel.Create", "Barrel.Enable", "Nozzle.Create"}))
      << "Muzzle is hidden and Nozzle's behaviour is disabled";
  Entity* muzzle = copy->FindChild("Barrel/Muzzle");
  EXPECT_FALSE(muzzle->ActiveSelf());
  EXPECT_FALSE(copy->FindChild("Nozzle")->GetBehaviour<CopyBarrel>()->Enabled());

  copyEvents.clear();
  _scene->Tick(0.02);
  EXPECT_EQ(copyEvents, (std::vector<std::string>{"Target.Start", "Barrel.Start"}));
  copyEvents.clear();
  muzzle->SetActive(true);
  EXPECT_EQ(copyEvents, (std::vector<std::string>{"Muzzle.Create", "Muzzle.Enable"}));
}

TEST_F(TemplateCopyTest, InstantiateAtItsOwnPlaceAtAPositionAndRotationOrAsAChild) {
  const Template turret("towers/Turret", "towers/turret.json", _root);

  Entity* own = _scene->Instantiate(turret);
  EXPECT_EQ(own->WorldPosition(), (Vec3{5, 5, 0}));

  Entity* placed = _scene->Instantiate(turret, {3, -2, 0}, 90);
  EXPECT_EQ(placed->Parent(), nullptr);
  EXPECT_EQ(placed->WorldPosition(), (Vec3{3, -2, 0}));
  EXPECT_FLOAT_EQ(placed->WorldRotation(), 90);
  // The barrel sits 1 up at scale 2; turned 90 degrees that is 2 to the left.
  const Vec3 barrel = placed->FindChild("Barrel")->WorldPosition();
  EXPECT_NEAR(barrel.x, 1, 1e-5);
  EXPECT_NEAR(barrel.y, -2, 1e-5);
  ExpectWiredInto(placed);

  Entity* base = _scene->CreateEntity("Base");
  base->SetLocalPosition({10, 0, 0});
  Entity* child = _scene->Instantiate(turret, base);
  EXPECT_EQ(child->Parent(), base);
  EXPECT_EQ(child->Path(), "Base/Turret");
  EXPECT_EQ(child->WorldPosition(), (Vec3{15, 5, 0})) << "the template's position is kept as the local one";
  EXPECT_EQ(_scene->Find("Base/Turret/Barrel"), child->FindChild("Barrel"));
  ExpectWiredInto(child);
}

TEST_F(TemplateCopyTest, CopyingWithoutASceneMakesAnotherPrototype) {
  Entity* nested = EntityCopier::Copy(*_root, nullptr);
  EXPECT_TRUE(nested->IsPrototype());
  EXPECT_TRUE(nested->FindChild("Barrel")->IsPrototype());
  ExpectWiredInto(nested);
  EXPECT_TRUE(copyEvents.empty());

  // A copy of the copy is wired into itself, not into either prototype.
  Entity* live = _scene->InstantiatePrototype(*nested, nullptr);
  ExpectWiredInto(live);
  EXPECT_FALSE(live->IsPrototype());
}

}  // namespace
}  // namespace tw
