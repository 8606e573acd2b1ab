/*
 * Runs coroutines on behaviours in a real scene and checks in which tick each one gets past its
 * wait. A test spawns a RoutineProbe, starts one of its routines and ticks the scene; the routine
 * then records the current tick number under its entity's name in a global map, which the test
 * compares with the expected ticks. Time scale and step length are varied to separate game time,
 * real time and fixed steps. The later tests cover how routines end: by finishing, by being
 * stopped, or because their entity is destroyed or hidden. Scene, clock and records are rebuilt
 * before each test, so tick numbers count from zero.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"

namespace tw {
namespace {

using Ticks = std::vector<std::uint64_t>;

// The tick numbers at which each entity's routines got past a wait, by entity name. Kept outside
// the probes so that a test can still read them once a probe's memory is gone.
std::map<std::string, Ticks> routineMarks;

// Counts coroutine frames that were freed: a stopped routine must not leak its frame.
int framesFreed = 0;
// Placed as a local in a coroutine body, it is destroyed when the body finishes and also when a
// suspended frame is destroyed, so both ways of ending are counted.
struct FrameGuard {
  ~FrameGuard() { ++framesFreed; }
};

// Notes the tick number each time one of its routines gets past a wait.
class RoutineProbe : public Behaviour {
  TW_BEHAVIOUR(RoutineProbe)

 public:
  static void Describe(TypeBuilder<RoutineProbe>&) {}

  void SetOnTick(std::function<void(RoutineProbe&)> onTick) { _onTick = std::move(onTick); }

  Routine AfterGameSeconds(double seconds) {
    co_await WaitSeconds(seconds);
    Mark();
  }
  Routine AfterRealSeconds(double seconds) {
    co_await WaitRealSeconds(seconds);
    Mark();
  }
  Routine AfterFixedStep() {
    co_await WaitFixedStep();
    Mark();
  }
  // Takes the condition by value so that the coroutine frame owns it; a reference could dangle
  // once the caller's statement has ended.
  Routine AfterCondition(std::function<bool()> condition) {
    co_await WaitUntil(std::move(condition));
    Mark();
  }
  // Has no end of its own: it runs until it is stopped or its frame is destroyed, which makes it
  // the probe for tests about ending routines.
  Routine EveryTick() {
    for (;;) {
      co_await WaitNextTick();
      Mark();
    }
  }
  Routine Immediately() {
    Mark();
    // The co_return is what makes this function a coroutine, since it has no wait.
    co_return;
  }
  // Ends its own entity mid-routine: the rest up to the next wait runs, nothing after it.
  Routine DestroyOwnEntity() {
    FrameGuard guard;
    co_await WaitNextTick();
    GetEntity()->Destroy();
    // Still reads the entity's name after Destroy, which works because a destroyed entity's memory
    // is kept until the end of the tick.
    Mark();
    co_await WaitNextTick();
    Mark();
  }
  // Holds a bare pointer across the wait, so the target must still exist when the next tick
  // resumes this routine.
  Routine DestroyNextTick(Entity* target) {
    co_await WaitNextTick();
    target->Destroy();
    Mark();
  }
  Routine StartOtherNextTick(RoutineProbe* other) {
    co_await WaitNextTick();
    // The new routine is built on `other` and started by it, so its marks appear under the other
    // entity's name.
    other->StartRoutine(other->EveryTick());
    Mark();
  }

 protected:
  void OnTick() override {
    if (_onTick) _onTick(*this);
  }

 private:
  // Marks are keyed by entity name, so several routines, or several probes on one entity, share
  // one list.
  void Mark() { routineMarks[GetEntity()->Name()].push_back(Time::TickNumber()); }

  std::function<void(RoutineProbe&)> _onTick;
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override {
    _scene.reset();
    StaticState::ResetAll();
  }
  // A clean clock and scene, for each row of a table of cases.
  void Restart() {
    // The old scene goes first, and the records are cleared only afterwards, because destroying a
    // scene can free suspended frames and raise framesFreed. The probe type is registered after
    // the reset and before the new scene adds any probe.
    _scene.reset();
    StaticState::ResetAll();
    TypeRegistry::Add<RoutineProbe>();
    routineMarks.clear();
    framesFreed = 0;
    _scene = std::make_unique<Scene>();
  }

  RoutineProbe* Spawn(const char* name, Entity* parent = nullptr) {
    return _scene->CreateEntity(name, parent)->AddBehaviour<RoutineProbe>();
  }
  void Run(int ticks, double dt = 0.02) {
    for (int i = 0; i < ticks; ++i) _scene->Tick(dt);
  }
  // Indexing the map creates an empty list for an unknown name, so a probe that has not marked yet
  // reads as empty.
  static const Ticks& Marks(const std::string& name) { return routineMarks[name]; }
  // The tick of the entity's first mark, ticking at most `limit` times; 0 if it never came.
  std::uint64_t FirstMark(const std::string& name, double dt, int limit = 2000) {
    // Stops right after the tick that brings the mark. The result is the scene's own tick number,
    // so ticks run before this call are included.
    for (int i = 0; i < limit && Marks(name).empty(); ++i) _scene->Tick(dt);
    return Marks(name).empty() ? 0 : Marks(name).front();
  }

  std::unique_ptr<Scene> _scene;
};

TEST_F(RoutineTest, WaitSecondsCountsGameTimeUpToRoundOff) {
  // `resumesAt` is an absolute tick number. At scale 3 a tick of 0.02 adds 0.06 game seconds, so a
  // wait of 3 ends in tick 50; started after tick 7 at scale 1, the same wait ends in tick 157. A
  // wait of 0.5 at dt 0.03 has 0.48 after 16 ticks and needs the 17th. A wait of zero still takes
  // one tick.
  struct Case {
    float scale;
    double seconds;
    double dt;
    int startAfter;
    std::uint64_t resumesAt;
  };
  // The sums of dt come out a hair over or under the wait (0.01 * 300 is 2.99999999999998).
  const Case cases[] = {
      {1, 3, 0.02, 0, 150},     {3, 3, 0.02, 0, 50}, {0.5f, 1, 0.02, 0, 100}, {1, 3, 0.02, 7, 157},  {1, 3, 0.01, 0, 300},
      {1, 3, 1.0 / 60, 0, 180}, {1, 1, 0.1, 0, 10},  {1, 0, 0.02, 0, 1},      {1, 0.5, 0.03, 0, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", wait " << c.seconds << " at dt " << c.dt << " from tick "
                                    << c.startAfter);
    Restart();
    // Has to follow Restart, which resets the clock.
    Time::SetScale(c.scale);
    RoutineProbe* probe = Spawn("P");
    Run(c.startAfter, c.dt);
    probe->StartRoutine(probe->AfterGameSeconds(c.seconds));
    EXPECT_EQ(FirstMark("P", c.dt), c.resumesAt);
  }
}

TEST_F(RoutineTest, GameTimeWaitsAreHeldAtTimeScaleZero) {
  Time::SetScale(0);
  RoutineProbe* seconds = Spawn("Seconds");
  RoutineProbe* step = Spawn("Step");
  seconds->StartRoutine(seconds->AfterGameSeconds(0.5));
  step->StartRoutine(step->AfterFixedStep());
  Run(1000);
  EXPECT_TRUE(Marks("Seconds").empty());
  EXPECT_TRUE(Marks("Step").empty());
  EXPECT_EQ(_scene->Routines().ActiveCount(), 2u) << "held, not dropped";

  Time::SetScale(1);
  // The 1000 ticks at scale zero added no game time, so the full 0.5 seconds remain: 25 ticks of
  // 0.02, ending in tick 1025.
  EXPECT_EQ(FirstMark("Seconds", 0.02), 1025u);
  EXPECT_EQ(Marks("Step"), (Ticks{1001}));
}

TEST_F(RoutineTest, WaitRealSecondsIgnoresTheTimeScale) {
  for (const float scale : {0.0f, 1.0f, 3.0f}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    Restart();
    // Run the game clock ahead of the real one first, so mixing them up would show.
    Time::SetScale(2);
    Run(10);
    Time::SetScale(scale);
    RoutineProbe* probe = Spawn("P");
    probe->StartRoutine(probe->AfterRealSeconds(1));
    // One real second is 50 ticks of 0.02 after the 10 already run, whatever the scale.
    EXPECT_EQ(FirstMark("P", 0.02), 60u);
  }
}

TEST_F(RoutineTest, WaitFixedStepResumesInTheFirstTickAStepHasPassed) {
  struct Case {
    double dt;
    float scale;
    int startAfter;
    std::uint64_t resumesAt;
  };
  // The rows fit a fixed step of 0.02 game seconds: at dt 0.005 it takes four ticks to pass one.
  // The wait follows the clock's steps rather than the time since it began, so a routine started
  // after one tick of 0.01 resumes in tick 2, when that step completes. With dt 0.1 several steps
  // pass in one tick, and the routine resumes in that tick.
  const Case cases[] = {
      {0.02, 1, 0, 1}, {0.01, 1, 0, 2}, {0.005, 1, 0, 4}, {0.02, 0.5f, 0, 2}, {0.01, 1, 1, 2}, {0.1, 1, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << ", scale " << c.scale << ", from tick " << c.startAfter);
    Restart();
    Time::SetScale(c.scale);
    RoutineProbe* probe = Spawn("P");
    Run(c.startAfter, c.dt);
    probe->StartRoutine(probe->AfterFixedStep());
    EXPECT_EQ(FirstMark("P", c.dt, 100), c.resumesAt);
  }
}

TEST_F(RoutineTest, WaitUntilTestsItsConditionOnceEachTickFromTheNextTickOn) {
  bool ready = false;
  int tests = 0;
  RoutineProbe* probe = Spawn("P");
  // The lambda refers to the test's locals, so the test can count the calls and flip the answer
  // between ticks.
  probe->StartRoutine(probe->AfterCondition([&] {
    ++tests;
    return ready;
  }));
  EXPECT_EQ(tests, 0);
  Run(3);
  EXPECT_EQ(tests, 3);
  EXPECT_TRUE(Marks("P").empty());
  ready = true;
  Run(3);
  EXPECT_EQ(Marks("P"), (Ticks{4}));
  // The call that returned true in tick 4 was the last; the two later ticks do not test the
  // condition again.
  EXPECT_EQ(tests, 4);

  RoutineProbe* already = Spawn("Already");
  already->StartRoutine(already->AfterCondition([] { return true; }));
  EXPECT_TRUE(Marks("Already").empty()) << "not even a true condition resumes at once";
  Run(1);
  EXPECT_EQ(Marks("Already"), (Ticks{7}));
}

TEST_F(RoutineTest, ARoutineNeverResumesInTheTickItSuspendedIn) {
  RoutineProbe* early = Spawn("Early");
  early->StartRoutine(early->EveryTick());
  RoutineProbe* fromTick = Spawn("FromTick");
  fromTick->SetOnTick([](RoutineProbe& self) {
    // Starts in the middle of tick 2, with that tick's routine phase still to come. Resuming there
    // would put a 2 in the list, but the first mark must be 3.
    if (Time::TickNumber() == 2) self.StartRoutine(self.EveryTick());
  });
  RoutineProbe* fromRoutine = Spawn("FromRoutine");
  RoutineProbe* starter = Spawn("Starter");
  starter->StartRoutine(starter->StartOtherNextTick(fromRoutine));
  Run(4);
  EXPECT_EQ(Marks("Early"), (Ticks{1, 2, 3, 4}));
  EXPECT_EQ(Marks("FromTick"), (Ticks{3, 4})) << "started in the ticks, before the routine phase";
  EXPECT_EQ(Marks("FromRoutine"), (Ticks{2, 3, 4})) << "started in the routine phase";
}

TEST_F(RoutineTest, StartingRunsUpToTheFirstWait) {
  RoutineProbe* probe = Spawn("P");
  // An id of 0 means that nothing is left to stop. The mark carries tick 0 because the body ran
  // inside StartRoutine, before the scene had ticked.
  EXPECT_EQ(probe->StartRoutine(probe->Immediately()), 0u) << "finished there and then";
  EXPECT_EQ(Marks("P"), (Ticks{0}));
  EXPECT_NE(probe->StartRoutine(probe->EveryTick()), 0u);
  EXPECT_EQ(_scene->Routines().ActiveCount(), 1u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
  RoutineProbe* a = Spawn("A");
  RoutineProbe* b = Spawn("B");
  const RoutineId first = a->StartRoutine(a->EveryTick());
  // 0.1 seconds at 0.02 a tick ends in tick 5, well after the other routine has been stopped in
  // tick 1.
  a->StartRoutine(a->AfterGameSeconds(0.1));
  b->StartRoutine(b->EveryTick());
  Run(1);
  a->StopRoutine(first);
  Run(5);
  EXPECT_EQ(Marks("A"), (Ticks{1, 5})) << "the timed routine of A still ran";
  EXPECT_EQ(Marks("B"), (Ticks{1, 2, 3, 4, 5, 6}));

  // Stopping all of one behaviour's routines leaves those of its neighbour on the same entity.
  RoutineProbe* neighbour = b->GetEntity()->AddBehaviour<RoutineProbe>();
  // Both probes mark under "B", so the neighbour gets a wait far longer than the test; a mark from
  // it would spoil the count below.
  neighbour->StartRoutine(neighbour->AfterGameSeconds(100));
  b->StopAllRoutines();
  Run(1);
  EXPECT_EQ(Marks("B").size(), 6u);
  EXPECT_EQ(_scene->Routines().ActiveCount(), 1u);
}

TEST_F(RoutineTest, RoutineEndsWhenItsEntityIsDestroyed) {
  RoutineProbe* parent = Spawn("Parent");
  RoutineProbe* child = Spawn("Child", parent->GetEntity());
  RoutineProbe* killer = Spawn("Killer");
  RoutineProbe* victim = Spawn("Victim");
  // Started first, so it runs first in the routine phase and ends the victim before its turn.
  killer->StartRoutine(killer->DestroyNextTick(victim->GetEntity()));
  victim->StartRoutine(victim->EveryTick());
  parent->StartRoutine(parent->EveryTick());
  child->StartRoutine(child->EveryTick());
  Run(2);
  EXPECT_EQ(Marks("Killer"), (Ticks{1}));
  EXPECT_TRUE(Marks("Victim").empty());

  // Destroyed between ticks this time, and the child's routine must end along with its parent's.
  parent->GetEntity()->Destroy();
  Run(3);
  EXPECT_EQ(Marks("Parent"), (Ticks{1, 2}));
  EXPECT_EQ(Marks("Child"), (Ticks{1, 2}));
  EXPECT_EQ(_scene->Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnEntityRunsToItsNextWaitAndNoFurther) {
  RoutineProbe* probe = Spawn("P");
  // Taken while the entity is alive, because `probe` must not be used once the entity is freed;
  // the handle can still be asked.
  const EntityHandle handle = probe->GetEntity()->Handle();
  probe->StartRoutine(probe->DestroyOwnEntity());
  Run(1);
  EXPECT_EQ(framesFreed, 1) << "its frame is freed as soon as it suspends";
  Run(2);
  EXPECT_EQ(Marks("P"), (Ticks{1}));
  EXPECT_FALSE(handle.Exists());
  EXPECT_EQ(_scene->Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, HidingStopsRoutinesForGood) {
  RoutineProbe* parent = Spawn("Parent");
  RoutineProbe* child = Spawn("Child", parent->GetEntity());
  parent->StartRoutine(parent->EveryTick());
  child->StartRoutine(child->EveryTick());
  Run(2);
  parent->GetEntity()->SetActive(false);
  // Checked without a tick in between: hiding drops the routines at once, the child's included.
  EXPECT_EQ(_scene->Routines().ActiveCount(), 0u);
  parent->GetEntity()->SetActive(true);
  Run(3);
  EXPECT_EQ(Marks("Parent"), (Ticks{1, 2})) << "stopped, not paused";
  EXPECT_EQ(Marks("Child"), (Ticks{1, 2}));

  child->GetEntity()->SetActive(false);
  // The 0 alone could also mean that the routine finished at once, so the unchanged mark count
  // below is what proves the body did not run.
  EXPECT_EQ(child->StartRoutine(child->Immediately()), 0u);
  EXPECT_EQ(Marks("Child").size(), 2u) << "a hidden entity's routine does not even start";
}

}  // namespace
}  // namespace tw
