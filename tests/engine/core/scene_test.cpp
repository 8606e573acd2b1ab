/*
 * Checks the scene as a container: looking up behaviours by type, clearing a level while keeping
 * persistent trees, placing entities whose parent is dead, and creating subsystems on request.
 * Destruction has two stages, and the tests look at both: Destroy marks an entity dead at once,
 * while a later Tick frees its memory. Pointers to dead entities are therefore used only before
 * that tick.
 */
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

// Carries no behaviour of its own; it and OtherMarker exist so that searches by type have two
// distinct types to tell apart.
class SceneMarker : public Behaviour {
  TW_BEHAVIOUR(SceneMarker)

 public:
  static void Describe(TypeBuilder<SceneMarker>&) {}
};

class OtherMarker : public Behaviour {
  TW_BEHAVIOUR(OtherMarker)

 public:
  static void Describe(TypeBuilder<OtherMarker>&) {}
};

// Global because the scene constructs the systems itself, which leaves the test no place to hand
// them a log.
std::vector<std::string> phaseLog;

// Each letter gives a separate type, and the scene keeps one system per type, so one template
// yields as many distinct systems as a test needs.
template <char Letter> class LetterSystem : public SceneSystem {
 public:
  explicit LetterSystem(Scene&) { phaseLog.push_back(std::string(1, Letter) + " made"); }
  void RunPhase(TickPhase phase) override {
    // Logs two phases only, which is enough to show whether the scene goes phase by phase or
    // system by system.
    if (phase == TickPhase::Input || phase == TickPhase::Drawing) phaseLog.push_back(std::string(1, Letter));
  }
};

class SceneTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<SceneMarker>();
    TypeRegistry::Add<OtherMarker>();
    phaseLog.clear();
    LiveScene();
  }

  SceneMarker* Marked(const char* name, Entity* parent = nullptr) {
    return _scene->CreateEntity(name, parent)->AddBehaviour<SceneMarker>();
  }
};

TEST_F(SceneTest, FindBehaviourSkipsInactiveAndDestroyedEntities) {
  SceneMarker* hidden = Marked("Hidden");
  hidden->GetEntity()->SetActive(false);
  Entity* hiddenParent = _scene->CreateEntity("HiddenParent");
  SceneMarker* underHidden = Marked("UnderHidden", hiddenParent);
  hiddenParent->SetActive(false);
  SceneMarker* dead = Marked("Dead");
  dead->GetEntity()->Destroy();
  _scene->CreateEntity("Other")->AddBehaviour<OtherMarker>();
  SceneMarker* live = Marked("Live");
  SceneMarker* later = Marked("Later");

  EXPECT_EQ(_scene->FindBehaviour<SceneMarker>(), live);
  // Passing true lets inactive entities in, and Hidden was created first, so it wins over Live.
  EXPECT_EQ(_scene->FindBehaviour<SceneMarker>(true), hidden);
  EXPECT_EQ(_scene->FindBehaviours<SceneMarker>(), (std::vector<SceneMarker*>{live, later}));
  // "Dead" is missing even here: the flag admits hidden entities but not destroyed ones, although
  // no tick has freed it yet.
  EXPECT_EQ(_scene->FindBehaviours<SceneMarker>(true), (std::vector<SceneMarker*>{hidden, underHidden, live, later}));
  EXPECT_NE(_scene->FindBehaviour<OtherMarker>(), nullptr);

  live->GetEntity()->Destroy();
  later->GetEntity()->SetActive(false);
  EXPECT_EQ(_scene->FindBehaviour<SceneMarker>(), nullptr);
  _scene->Tick(0.02);
  EXPECT_EQ(_scene->FindBehaviours<SceneMarker>(true), (std::vector<SceneMarker*>{hidden, underHidden, later}));
}

TEST_F(SceneTest, DestroyAllExceptPersistentKeepsTheMarkedRootsWithTheirChildren) {
  Entity* level = _scene->CreateEntity("Level");
  Entity* grid = _scene->CreateEntity("Grid", level);
  Entity* music = _scene->CreateEntity("Music");
  music->MarkPersistent();
  Entity* ui = _scene->CreateEntity("UI");
  // Builds UI/Panel/Money, so the entity marked next lies two levels below its root.
  Entity* money = _scene->CreateEntity("Money", _scene->CreateEntity("Panel", ui));
  money->MarkPersistent();  // the whole tree it belongs to survives
  // Marking a nested entity sets the flag on its root, and the entity itself reports false.
  EXPECT_TRUE(ui->IsPersistent());
  EXPECT_FALSE(money->IsPersistent());

  _scene->DestroyAllExceptPersistent();
  // Has to be read before the Tick, which frees both entities and leaves these pointers dangling.
  EXPECT_TRUE(level->IsDestroyed());
  EXPECT_TRUE(grid->IsDestroyed());
  _scene->Tick(0.02);
  EXPECT_EQ(_scene->Roots(), (std::vector<Entity*>{music, ui}));
  EXPECT_EQ(_scene->Find("UI/Panel/Money"), money);
  EXPECT_TRUE(money->ActiveInHierarchy());
}

TEST_F(SceneTest, EntitiesMadeUnderADestroyedParentGoToTheRoot) {
  Entity* wreck = _scene->CreateEntity("Wreck");
  Entity* keeper = _scene->CreateEntity("Keeper");
  wreck->Destroy();
  // The wreck is dead but not yet freed, so it can still be passed as a parent; the scene has to
  // notice and use the root instead.
  Entity* spark = _scene->CreateEntity("Spark", wreck);
  EXPECT_EQ(spark->Parent(), nullptr);
  keeper->SetParent(wreck);
  EXPECT_EQ(keeper->Parent(), nullptr) << "a dead entity takes no children";

  _scene->Tick(0.02);  // frees the wreck: nothing may point at it now
  EXPECT_EQ(_scene->Roots(), (std::vector<Entity*>{keeper, spark}));
  EXPECT_EQ(spark->Path(), "Spark");
  EXPECT_TRUE(spark->ActiveInHierarchy());
}

TEST_F(SceneTest, SystemsAreMadeOnceAndRunInTheOrderTheyWereMade) {
  // B is made before A, so running in alphabetical order would show up as a failure.
  auto& b = _scene->System<LetterSystem<'B'>>();
  _scene->System<LetterSystem<'A'>>();
  EXPECT_EQ(&_scene->System<LetterSystem<'B'>>(), &b);
  _scene->Tick(0.02);
  // Each system is made once, despite the repeated request for B. Both then run for Input before
  // either runs for Drawing.
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"B made", "A made", "B", "A", "B", "A"}));
}

}  // namespace
}  // namespace tw
