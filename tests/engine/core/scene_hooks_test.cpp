/*
 * Records hook calls, subsystem phases and queued work as strings in one global list and compares
 * that list with the exact expected order. HookProbe and PhaseProbe append to it while the scene
 * runs, and a test empties it with Take, so each comparison covers only what happened since the
 * previous one. Reactions let a probe create or destroy entities from inside a hook, which shows
 * how the scene copes with changes in the middle of a tick. Because the list is shared, it has to
 * be cleared before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

// Every hook call of every HookProbe, as "Entity.Hook", in the order they happened.
std::vector<std::string> hookEvents;

class HookProbe : public Behaviour {
  TW_BEHAVIOUR(HookProbe)

 public:
  static void Describe(TypeBuilder<HookProbe>&) {}
  // Uses the stored name instead of asking the entity. A probe whose OnCreate did not run still
  // has the initial "?" and reports "?.Freed".
  ~HookProbe() override { hookEvents.push_back(_name + ".Freed"); }

  // Runs after the hook is noted, so a test can make one behaviour act on the world mid-tick.
  void SetReaction(std::function<void(std::string_view hook)> reaction) { _reaction = std::move(reaction); }

 protected:
  void OnCreate() override {
    // The name has to be stored before the first Note, which already puts it into the event.
    _name = GetEntity()->Name();
    Note("Create");
  }
  void OnEnable() override { Note("Enable"); }
  void OnDisable() override { Note("Disable"); }
  void OnStart() override { Note("Start"); }
  void OnTick() override { Note("Tick"); }
  void OnDestroy() override { Note("Destroy"); }

 private:
  void Note(std::string_view hook) {
    hookEvents.push_back(_name + "." + std::string(hook));
    // Runs inside the hook call itself, so whatever the reaction triggers is listed after this
    // hook and before the next one. On a live entity Create and Enable have already run by the
    // time a test can set a reaction.
    if (_reaction) _reaction(hook);
  }

  std::string _name = "?";  // kept so the destructor can still say whose memory went
  std::function<void(std::string_view)> _reaction;
};

// Notes each subsystem phase of the tick into the same list as the hooks.
class PhaseProbe : public SceneSystem {
 public:
  explicit PhaseProbe(Scene&) {}
  void RunPhase(TickPhase phase) override {
    // Indexed by the numeric value of the phase, so the names must stay in the order of the
    // TickPhase enumerators.
    static constexpr const char* names[] = {"Input", "Contacts", "Animation", "UI", "Drawing"};
    hookEvents.push_back(std::string("phase.") + names[static_cast<int>(phase)]);
  }
};

using Events = std::vector<std::string>;

class SceneHooksTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<HookProbe>();
    // Frees noted while an earlier test's scene was torn down could still be in the list.
    hookEvents.clear();
    LiveScene();
  }

  HookProbe* Spawn(const std::string& name, Entity* parent = nullptr) {
    return _scene->CreateEntity(name, parent)->AddBehaviour<HookProbe>();
  }
  // The events since the last call.
  Events Take() { return std::exchange(hookEvents, {}); }
  void Tick() { _scene->Tick(0.02); }
};

TEST_F(SceneHooksTest, CreateAndEnableAtOnceThenStartBeforeTheFirstTick) {
  Spawn("A");
  Spawn("B");
  EXPECT_EQ(Take(), (Events{"A.Create", "A.Enable", "B.Create", "B.Enable"}));
  Tick();
  // Starting is a separate pass: both probes start before either one ticks.
  EXPECT_EQ(Take(), (Events{"A.Start", "B.Start", "A.Tick", "B.Tick"}));
  Tick();
  EXPECT_EQ(Take(), (Events{"A.Tick", "B.Tick"}));
}

TEST_F(SceneHooksTest, InactiveEntityDefersEveryHookUntilItIsShown) {
  Entity* hidden = _scene->CreateEntity("A");
  hidden->SetActive(false);
  // Added after hiding, so the probe meets an entity that is already inactive; C below is instead
  // hidden through its parent.
  hidden->AddBehaviour<HookProbe>();
  Entity* parent = _scene->CreateEntity("P");
  parent->SetActive(false);
  Spawn("C", parent);
  Tick();
  EXPECT_TRUE(Take().empty());

  hidden->SetActive(true);
  EXPECT_EQ(Take(), (Events{"A.Create", "A.Enable"}));
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Events{"C.Create", "C.Enable"}));
  Tick();
  EXPECT_EQ(Take(), (Events{"A.Start", "C.Start", "A.Tick", "C.Tick"}));
}

TEST_F(SceneHooksTest, SetActiveAndSetEnabledPairDisableWithEnable) {
  HookProbe* parent = Spawn("P");
  HookProbe* child = Spawn("C", parent->GetEntity());
  Tick();
  Take();

  parent->GetEntity()->SetActive(false);
  EXPECT_EQ(Take(), (Events{"P.Disable", "C.Disable"}));
  // Hiding the parent leaves the child's own flag set, which is why showing the parent alone
  // brings the child back.
  EXPECT_FALSE(child->GetEntity()->ActiveInHierarchy());
  EXPECT_TRUE(child->GetEntity()->ActiveSelf());
  Tick();
  EXPECT_TRUE(Take().empty()) << "hidden entities get no ticks";
  parent->GetEntity()->SetActive(true);
  EXPECT_EQ(Take(), (Events{"P.Enable", "C.Enable"})) << "no second Create";

  child->SetEnabled(false);
  EXPECT_EQ(Take(), (Events{"C.Disable"}));
  Tick();
  EXPECT_EQ(Take(), (Events{"P.Tick"}));
  child->SetEnabled(true);
  EXPECT_EQ(Take(), (Events{"C.Enable"}));

  // While hidden the flag is remembered but calls nothing; showing then skips a disabled one.
  child->GetEntity()->SetActive(false);
  // Drops the C.Disable caused by hiding, so the check below sees only what SetEnabled does.
  Take();
  child->SetEnabled(false);
  child->SetEnabled(true);
  child->SetEnabled(false);
  EXPECT_TRUE(Take().empty());
  child->GetEntity()->SetActive(true);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->IsActiveAndEnabled());
  child->SetEnabled(true);
  EXPECT_EQ(Take(), (Events{"C.Enable"}));
}

TEST_F(SceneHooksTest, DisabledBehaviourIsStartedOnlyOnceItIsEnabled) {
  HookProbe* probe = Spawn("A");
  // Disabled before any tick, so OnStart is still owed and must wait for the next tick in which
  // the probe is enabled.
  probe->SetEnabled(false);
  Take();
  Tick();
  EXPECT_TRUE(Take().empty());
  probe->SetEnabled(true);
  Tick();
  EXPECT_EQ(Take(), (Events{"A.Enable", "A.Start", "A.Tick"}));
  probe->SetEnabled(false);
  probe->SetEnabled(true);
  Tick();
  EXPECT_EQ(Take(), (Events{"A.Disable", "A.Enable", "A.Tick"})) << "OnStart runs once";
}

TEST_F(SceneHooksTest, DestroyDisablesThenDestroysWholeTreeAndFreesAtEndOfTick) {
  HookProbe* parent = Spawn("P");
  Spawn("C", parent->GetEntity());
  Entity* hidden = _scene->CreateEntity("H", parent->GetEntity());
  hidden->SetActive(false);
  hidden->AddBehaviour<HookProbe>();  // never came to life: no hooks at all
  Tick();
  Take();

  parent->GetEntity()->Destroy();
  // The tree is walked parent first, and each entity gets both of its hooks before the walk goes
  // on to the child.
  EXPECT_EQ(Take(), (Events{"P.Disable", "P.Destroy", "C.Disable", "C.Destroy"}));
  // Both calls on the destroyed entity are possible because it is not freed until the end of the
  // next tick.
  parent->GetEntity()->Destroy();
  parent->GetEntity()->SetActive(false);
  EXPECT_TRUE(Take().empty()) << "a dead entity calls no more hooks";
  Tick();
  EXPECT_EQ(Take(), (Events{"P.Freed", "C.Freed", "?.Freed"}));
}

TEST_F(SceneHooksTest, ChildDestroyedBeforeItsParentInTheSameTickIsDestroyedOnce) {
  HookProbe* parent = Spawn("P");
  HookProbe* child = Spawn("C", parent->GetEntity());
  Take();
  child->GetEntity()->Destroy();
  parent->GetEntity()->Destroy();
  // The child's hooks appear once, so destroying the parent does not run them again for a child
  // that is already dead.
  EXPECT_EQ(Take(), (Events{"C.Disable", "C.Destroy", "P.Disable", "P.Destroy"}));
}

TEST_F(SceneHooksTest, DestroyedDuringTicksGetNoMoreTicksInThatTick) {
  HookProbe* a = Spawn("A");
  HookProbe* b = Spawn("B");
  HookProbe* c = Spawn("C");
  Tick();
  Take();
  // A ends B, which comes later in the order, and then itself; C still ticks.
  Entity* bEntity = b->GetEntity();
  a->SetReaction([a, bEntity](std::string_view hook) {
    // Destroying A calls its Disable and Destroy hooks, which enter this same reaction again;
    // without the check they would call Destroy in turn.
    if (hook != "Tick") return;
    bEntity->Destroy();
    a->GetEntity()->Destroy();
  });
  Tick();
  EXPECT_EQ(Take(), (Events{"A.Tick", "B.Disable", "B.Destroy", "A.Disable", "A.Destroy", "C.Tick", "B.Freed", "A.Freed"}));
  (void)c;
}

TEST_F(SceneHooksTest, EntitiesCreatedDuringATickStartInTheNextOne) {
  HookProbe* a = Spawn("A");
  a->SetReaction([this](std::string_view hook) {
    if (hook == "Start") Spawn("S");  // made in the first-tick calls
    // The Find check limits this to one T, since A ticks again in the second tick.
    if (hook == "Tick" && !_scene->Find("T")) Spawn("T");
  });
  Take();
  Tick();
  EXPECT_EQ(Take(), (Events{"A.Start", "S.Create", "S.Enable", "A.Tick", "T.Create", "T.Enable"}));
  Tick();
  EXPECT_EQ(Take(), (Events{"S.Start", "T.Start", "A.Tick", "S.Tick", "T.Tick"}));
}

TEST_F(SceneHooksTest, BehaviourAddedToLiveEntityComesToLifeAtOnce) {
  HookProbe* a = Spawn("A");
  Tick();
  Take();
  a->GetEntity()->AddBehaviour<HookProbe>();
  EXPECT_EQ(Take(), (Events{"A.Create", "A.Enable"}));
  Tick();
  // Both probes report as "A": the older one has started already, so there is one Start but two
  // Ticks.
  EXPECT_EQ(Take(), (Events{"A.Start", "A.Tick", "A.Tick"}));
}

// The whole order of one tick, with something to do in every step.
TEST_F(SceneHooksTest, OneTickRunsItsStepsInTheDocumentedOrder) {
  _scene->System<PhaseProbe>();
  _scene->SetInputPhase([] { hookEvents.push_back("input.feed"); });
  HookProbe* a = Spawn("A");
  // A static coroutine without parameters, so its frame refers to no probe. The behaviour it ends
  // with is the one passed to StartRoutine.
  struct Waiter {
    static Routine Run() {
      co_await WaitNextTick();
      hookEvents.push_back("routine");
    }
  };
  a->StartRoutine(Waiter::Run());
  a->SetReaction([this, a](std::string_view hook) {
    if (hook != "Tick") return;
    _scene->AtEndOfTick([] { hookEvents.push_back("endOfTick"); });
    // Remembers the list's length so that the Disable and Destroy entries added by the next line
    // can be cut off again.
    const std::size_t kept = hookEvents.size();
    a->GetEntity()->Destroy();
    hookEvents.resize(kept);  // the destroy hooks are covered elsewhere
  });
  Take();
  Tick();
  // "routine" is absent because A died in the ticks, before the routine phase. Its memory goes
  // after the queued end-of-tick work and before Drawing.
  EXPECT_EQ(Take(), (Events{"input.feed", "phase.Input", "A.Start", "A.Tick", "phase.Contacts", "phase.Animation",
                            "phase.UI", "endOfTick", "A.Freed", "phase.Drawing"}))
      << "the routine ended with its entity";

  HookProbe* b = Spawn("B");
  b->StartRoutine(Waiter::Run());
  Take();
  Tick();
  // B survives, so its routine shows up between the ticks and the Contacts phase. "endOfTick" is
  // absent because nothing queued that work in this tick.
  EXPECT_EQ(Take(), (Events{"input.feed", "phase.Input", "B.Start", "B.Tick", "routine", "phase.Contacts", "phase.Animation",
                            "phase.UI", "phase.Drawing"}));
}

TEST_F(SceneHooksTest, EndOfTickWorkQueuedByEndOfTickWorkRunsInTheSameTick) {
  _scene->AtEndOfTick([this] {
    hookEvents.push_back("first");
    // Queued while the end-of-tick work is already running, so the scene must pick up additions
    // made during that pass. The second tick then shows that the queue was emptied.
    _scene->AtEndOfTick([] { hookEvents.push_back("second"); });
  });
  Tick();
  EXPECT_EQ(Take(), (Events{"first", "second"}));
  Tick();
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace tw
