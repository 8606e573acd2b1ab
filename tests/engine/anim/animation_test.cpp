/*
 * Builds animation sets from JSON text, plays them on entities in a live scene and checks which
 * sprites, transforms, colours, events and error reports come out. The fixture reads a set, stores
 * it in the asset library and spawns an entity whose animator plays it; tests then advance the
 * scene in fixed ticks and look at the animator, its renderer and its event probe. Sprites must be
 * in the library before a set is read, because the reader turns down unknown sprite ids. Later
 * tests feed the reader faulty texts and match its first message, then go through real folders:
 * loader, level data and lint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_data.h"
#include "engine/anim/animation_set.h"
#include "engine/anim/animation_set_reader.h"
#include "engine/anim/animator.h"
#include "engine/core/asset_library.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "engine/data/level_data.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "support/engine_fixture.h"
#include "support/stub_assets.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An animation file's text, as the reader is given it.
JsonFile Parsed(const std::string& text) {
  // Text that is not JSON fails the test but does not stop it: the function goes on with a parsed
  // "null", so callers get a JsonFile either way.
  DataError error;
  std::optional<JsonFile> file = JsonFile::Parse(text, "test.json", error);
  EXPECT_TRUE(file) << error.Format();
  return file ? std::move(*file) : *JsonFile::Parse("null", "test.json", error);
}

// Takes what animation events send: counts strokes, notes numbers (also in one list for all
// probes, which outlives them), and can end its own entity or another.
class EventProbe : public Behaviour {
  TW_BEHAVIOUR(EventProbe)

 public:
  // The strings are the names that clip events and SendMessage look up, so the JSON in these tests
  // must use them and not the C++ names: an event calls "AnimNote" and Note runs. Renaming one
  // here breaks every clip text that uses it.
  static void Describe(TypeBuilder<EventProbe>& t) {
    t.Operation("OnStroke", &EventProbe::OnStroke)
        .Operation("AnimNote", &EventProbe::Note)
        .Operation("AnimVanish", &EventProbe::Vanish)
        .Operation("AnimSink", &EventProbe::Sink)
        .Operation("Play", &EventProbe::Play);
  }
  void OnStroke() { ++strokes; }
  void Play() { ++plays; }
  void Note(int n) {
    notes.push_back(n);
    everyNote.push_back(n);
  }
  // Ends the entity while its own animator is still working through the events of a step.
  void Vanish() { GetEntity()->Destroy(); }
  // The path must lead to a live entity, since the result of Find is used without a check.
  void Sink(const std::string& path) { GetScene()->Find(path)->Destroy(); }

  int strokes = 0;
  int plays = 0;  // the showcase fish's hurt clip calls Play (its splash) by name
  std::vector<int> notes;
  // Being shared, it shows the order in which different entities fired, and it can still be read
  // once the probes that wrote to it are destroyed.
  static inline std::vector<int> everyNote;
};

// One looping clip whose frames are the sprites a, b, c, d at 0, 0.1, 0.2, 0.3, with the given events.
std::string FramesState(const std::string& events = "[]") {
  // The events text is spliced in unchanged, so it must be a complete JSON array; the default is
  // an empty one. The last sprite shows from 0.3 until the pass ends at 0.4.
  return R"({"clip": {"length": 0.4, "loop": true, "events": )" + events + R"(,
             "tracks": {"sprite": [{"time": 0, "sprite": "t/a"}, {"time": 0.1, "sprite": "t/b"},
                                   {"time": 0.2, "sprite": "t/c"}, {"time": 0.3, "sprite": "t/d"}]}}})";
}

// A state that only shows one sprite.
std::string StillState(const std::string& sprite, float length = 0.2f, bool loop = false) {
  // std::to_string writes a float with six decimals, so 0.2 goes in as 0.200000, which JSON reads
  // as a number. With the default length and the usual 0.05 s tick, a pass takes four ticks.
  return R"({"clip": {"length": )" + std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
         R"(, "tracks": {"sprite": [{"time": 0, "sprite": ")" + sprite + R"("}]}}})";
}

// Shared ground for all the tests here, including the file and folder tests, which derive from it
// to get the same sprites and the registered probe.
class AnimationTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AssetLibrary<Sprite>::Clear();
    // Registering the probe makes its operations known by name; the lint test relies on this to
    // accept "OnStroke" and to see that "AnimNote" takes an int.
    TypeRegistry::Add<EventProbe>();
    // Every sprite id that a valid clip in these tests names has to be in this list, the showcase
    // fish's included. An id left out makes reading the set fail, as the UnknownSprite case shows
    // with 't/zz'.
    for (const char* id : {"t/a", "t/b", "t/c", "t/d", "t/hurt", "showcase/fish_0", "showcase/fish_1", "showcase/fish_2",
                           "showcase/fish_3", "showcase/fish_hurt"}) {
      testing::AddSprite(id);
    }
    // The list is static, so without this the notes of an earlier test in the same run would still
    // be in it.
    EventProbe::everyNote.clear();
    LiveScene();
  }
  void TearDown() override {
    EngineTest::TearDown();
    AssetLibrary<Sprite>::Clear();
  }

  // Reads a set that is expected to be free of problems and hands it over to the asset library,
  // which then owns it; the caller gets a plain pointer. The id is also what error reports quote,
  // hence 'test' in the expected messages. Tests that work with several sets at once give each its
  // own id.
  const AnimationSet* Set(const std::string& text, const std::string& id = "test") {
    DataErrors problems;
    auto set = ReadAnimationSet(id, Parsed(text), problems);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list. The same pattern is used with _errors further down.
    EXPECT_TRUE(problems.empty()) << problems.front().Format();
    return set ? AssetLibrary<AnimationSet>::Add(id, std::move(set)) : nullptr;
  }

  // An entity with a sprite renderer, an event probe and an animator playing `set`.
  Animator* Spawn(const AnimationSet* set, const std::string& name = "Fish") {
    // The name is the start of every report the animator makes, so the expected messages begin
    // with "Fish:" when the default is used.
    Entity* entity = _scene->CreateEntity(name);
    entity->AddBehaviour<SpriteRenderer>();
    entity->AddBehaviour<EventProbe>();
    Animator* animator = entity->AddBehaviour<Animator>();
    // The set is given last, when the renderer and the probe that its tracks and events need are
    // already on the entity.
    animator->SetAnimationSet(set);
    return animator;
  }

  // Advances the scene in equal steps. At the default 0.05 s, a 0.1 s frame lasts two ticks and a
  // 0.4 s pass lasts eight. The time scale multiplies this, so at scale 3 a tick moves clips by
  // 0.15 s.
  void Ticks(int count, double seconds = 0.05) {
    for (int i = 0; i < count; ++i) _scene->Tick(seconds);
  }

  // A renderer without a sprite gives "none", which makes a failed comparison readable; the entity
  // must have a renderer.
  static std::string SpriteOf(const Animator* animator) {
    const Sprite* sprite = animator->GetEntity()->GetBehaviour<SpriteRenderer>()->GetSprite();
    return sprite ? sprite->id : "none";
  }
  // Usable only while the entity lives; tests that destroy it read everyNote instead.
  static EventProbe& Probe(const Animator* animator) { return *animator->GetEntity()->GetBehaviour<EventProbe>(); }
};

TEST_F(AnimationTest, SpriteFramesStepAtTheirTimesAndLoop) {
  Animator* fish = Spawn(Set(R"({"states": {"Swim": )" + FramesState() + "}}"));
  // One tick is 0.05 s: each frame shows for two ticks, landing exactly on a key shows that key.
  const std::vector<std::string> expected = {"t/a", "t/b", "t/b", "t/c", "t/c", "t/d", "t/d", "t/a", "t/a", "t/b"};
  // Traced: tick 1 reaches 0.05 s and still shows a, tick 2 reaches 0.1 and shows b, tick 6
  // reaches 0.3 and shows d. Tick 8 reaches 0.4, the end of the pass, which in a looping clip is
  // time 0 again, so a is back.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Ticks(1);
    EXPECT_EQ(SpriteOf(fish), expected[i]) << "after tick " << i + 1;
  }
  // Ten ticks make 0.5 s, which is 0.1 s into the second pass, and 0.1 / 0.4 = 0.25. The
  // comparison has a tolerance because many small steps were added up.
  EXPECT_NEAR(fish->NormalisedTime(), 0.25f, 1e-4);
}

TEST_F(AnimationTest, BoolAndIntConditionsPickTheFirstMatchingTransitionInFileOrder) {
  // F stands before B and asks for more, so it can win only when both of its conditions hold; if B
  // came first, F could never be reached. All the conditions of a transition must be true, while
  // between transitions the order in the file decides.
  const AnimationSet* set =
      Set(R"({
    "parameters": {"Moving": {"type": "bool"}, "Health": {"type": "int", "default": 3}},
    "defaultState": "A",
    "states": {"A": )" +
          StillState("t/a") + R"(, "B": )" + StillState("t/b") + R"(, "C": )" + StillState("t/c") + R"(, "D": )" +
          StillState("t/d") + R"(, "E": )" + StillState("t/a") + R"(, "F": )" + StillState("t/b") + R"(},
    "transitions": [
      {"from": "A", "to": "F", "conditions": [{"parameter": "Moving", "op": "true"},
                                              {"parameter": "Health", "op": "notEquals", "value": 3}]},
      {"from": "A", "to": "B", "conditions": [{"parameter": "Moving", "op": "true"}]},
      {"from": "A", "to": "C", "conditions": [{"parameter": "Health", "op": "less", "value": 3}]},
      {"from": "A", "to": "D", "conditions": [{"parameter": "Health", "op": "equals", "value": 7}]},
      {"from": "A", "to": "E", "conditions": [{"parameter": "Health", "op": "greater", "value": 10},
                                              {"parameter": "Moving", "op": "false"}]}
    ]})");
  struct Case {
    bool moving;
    int health;
    const char* state;
  };
  // Moving with Health 3 fails F's notEquals and falls through to B; with Health 5 both F and B
  // match, and F is first. Health 2 without Moving also satisfies notEquals, but F needs Moving
  // too, so C is taken. Health 10 stays in A because greater than 10 is strict, while 11 goes to
  // E.
  const Case cases[] = {{false, 3, "A"}, {true, 3, "B"},   {true, 5, "F"},  {false, 2, "C"},
                        {false, 7, "D"}, {false, 11, "E"}, {true, 11, "F"}, {false, 10, "A"}};
  for (const Case& c : cases) {
    // A new fish for each case begins in A with the default parameters. The set is shared, but the
    // values are held by each animator, so one case does not leak into the next.
    Animator* fish = Spawn(set);
    fish->SetBool("Moving", c.moving);
    fish->SetInteger("Health", c.health);
    EXPECT_EQ(fish->GetBool("Moving"), c.moving);
    EXPECT_EQ(fish->GetInteger("Health"), c.health);
    Ticks(1);
    EXPECT_EQ(fish->CurrentState(), c.state) << "Moving " << c.moving << ", Health " << c.health;
    fish->GetEntity()->Destroy();
  }
  EXPECT_TRUE(_errors.empty()) << _errors.front();
}

TEST_F(AnimationTest, AnyTransitionsComeFirstAndNeverRestartTheirTarget) {
  Animator* fish = Spawn(Set(R"({
    "parameters": {"Go": {"type": "bool"}, "Health": {"type": "int", "default": 3}},
    "defaultState": "A",
    "states": {"A": )" + StillState("t/a") +
                             R"(, "B": )" + StillState("t/b") + R"(, "Dead": )" + StillState("t/hurt", 1) + R"(},
    "transitions": [
      {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "op": "true"}]},
      {"from": "any", "to": "Dead", "conditions": [{"parameter": "Health", "op": "less", "value": 1}]}
    ]})"));
  // Both transitions now match. The one from "any" is written second in the file but is weighed
  // first, so the fish goes to Dead and not to B.
  fish->SetBool("Go", true);
  fish->SetInteger("Health", 0);
  Ticks(1);
  EXPECT_EQ(fish->CurrentState(), "Dead");
  Ticks(3);
  // Still the same pass: the held condition did not re-enter Dead each tick.
  EXPECT_EQ(fish->CurrentState(), "Dead");
  // Dead lasts 1 s and has had four ticks, the one that entered it included: 4 * 0.05 = 0.2. Had
  // it been restarted each tick, this would be 0.05.
  EXPECT_NEAR(fish->NormalisedTime(), 0.2f, 1e-4);
}

TEST_F(AnimationTest, ExitTimeWaitsForTheClipAndCountsLoops) {
  // An exit time is counted in passes of the clip, not in seconds: 1 is the end of the first pass,
  // and 1.5 is halfway through the second, which only a looping clip can reach.
  Animator* fish = Spawn(Set(R"({
    "parameters": {"Ready": {"type": "bool"}},
    "defaultState": "Once",
    "states": {"Once": )" + StillState("t/a", 0.2f) +
                             R"(, "Loop": )" + StillState("t/b", 0.2f, true) + R"(, "Done": )" + StillState("t/c") + R"(},
    "transitions": [
      {"from": "Once", "to": "Loop", "exitTime": 1},
      {"from": "Loop", "to": "Done", "exitTime": 1.5, "conditions": [{"parameter": "Ready", "op": "true"}]}
    ]})"));
  Ticks(4);  // reaches the end of Once
  EXPECT_EQ(fish->CurrentState(), "Once");
  EXPECT_FLOAT_EQ(fish->NormalisedTime(), 1);
  // The fifth tick begins with the exit time reached, so it switches to Loop first and then spends
  // its 0.05 s there. That is why the count for Loop starts at a quarter of a pass.
  Ticks(1);
  EXPECT_EQ(fish->CurrentState(), "Loop");
  fish->SetBool("Ready", true);
  Ticks(4);  // 1.25 passes of Loop: not yet
  EXPECT_EQ(fish->CurrentState(), "Loop");
  Ticks(1);  // reaches 1.5 passes, but transitions are weighed at the start of a step
  EXPECT_EQ(fish->CurrentState(), "Loop");
  Ticks(1);
  EXPECT_EQ(fish->CurrentState(), "Done");

  // Past its exit time the transition still waits for its condition.
  fish->SetBool("Ready", false);
  fish->Play("Loop");
  // Ten ticks are 0.5 s, or 2.5 passes of Loop. That is well past 1.5, so only the false condition
  // holds the transition back, and it is taken on the first tick after the condition turns true.
  Ticks(10);
  EXPECT_EQ(fish->CurrentState(), "Loop");
  fish->SetBool("Ready", true);
  Ticks(1);
  EXPECT_EQ(fish->CurrentState(), "Done");
}

TEST_F(AnimationTest, PlayStartsAtANormalisedTime) {
  Animator* fish =
      Spawn(Set(R"({"states": {"Swim": )" + FramesState(R"([{"time": 0.1, "operation": "AnimNote", "argument": 1},
                                              {"time": 0.3, "operation": "AnimNote", "argument": 3}])") +
                "}}"));
  // Half of a 0.4 s clip is 0.2 s. The new time can be read at once, without a tick, and the event
  // at 0.1 has been jumped over, so it does not fire until the clip comes round again.
  fish->Play("Swim", 0.5f);
  EXPECT_FLOAT_EQ(fish->NormalisedTime(), 0.5f);
  Ticks(1);
  EXPECT_EQ(SpriteOf(fish), "t/c");
  // From 0.25 s these three ticks reach 0.4 s, and the next three go on to 0.15 s of the following
  // pass.
  Ticks(3);  // to the end of the pass: passes 0.3 only
  EXPECT_EQ(Probe(fish).notes, std::vector<int>({3}));
  Ticks(3);  // wraps and passes 0.1
  EXPECT_EQ(Probe(fish).notes, std::vector<int>({3, 1}));

  // The start point itself counts: an event right there fires on the way out.
  fish->Play("Swim", 0.75f);
  Ticks(1);
  EXPECT_EQ(Probe(fish).notes, std::vector<int>({3, 1, 3}));

  // By name, as a button or event would call it: from the start.
  fish->GetEntity()->SendMessage("PlayState", std::string("Swim"));
  EXPECT_FLOAT_EQ(fish->NormalisedTime(), 0);
  EXPECT_TRUE(_errors.empty());

  // Neither call throws. An unknown name is reported along with the states that do exist, and
  // leaves the current state alone. A time of 1.5 is reported too, but the state still plays, from
  // 1, which the last check of this test confirms.
  fish->Play("Swimm");
  fish->Play("Swim", 1.5f);
  ASSERT_EQ(_errors.size(), 2u);
  EXPECT_EQ(_errors[0], "Fish: Animator: Play(\"Swimm\"): animation set 'test' has no state of that name (it has Swim)");
  EXPECT_NE(_errors[1].find("expected a normalised time from 0 to 1"), std::string::npos) << _errors[1];
  EXPECT_FLOAT_EQ(fish->NormalisedTime(), 1);
}

TEST_F(AnimationTest, EventsFireOncePerPassAtEveryTimeScale) {
  // The events are listed out of time order on purpose: they must fire by time, not by their place
  // in the file. One sits at the very start of the pass and one at its very end.
  const AnimationSet* set =
      Set(R"({"states": {"Swim": )" + FramesState(R"([{"time": 0.4, "operation": "AnimNote", "argument": 4},
                                                 {"time": 0, "operation": "AnimNote", "argument": 0},
                                                 {"time": 0.2, "operation": "AnimNote", "argument": 2}])") +
          "}}");
  struct Case {
    float scale;
    int ticks;
    std::vector<int> notes;
  };
  // The end of a pass and the start of the next fire together at the wrap.
  const Case cases[] = {
      {1, 16, {0, 2, 4, 0, 2, 4, 0}}, {1, 15, {0, 2, 4, 0, 2}}, {3, 6, {0, 2, 4, 0, 2, 4, 0}}, {0, 16, {}}};
  for (const Case& c : cases) {
    Time::SetScale(c.scale);
    Animator* fish = Spawn(set);
    Ticks(c.ticks);
    EXPECT_EQ(Probe(fish).notes, c.notes) << "time scale " << c.scale << ", " << c.ticks << " ticks";
    fish->GetEntity()->Destroy();
  }
}

TEST_F(AnimationTest, AStepLongerThanAShortClipFiresEachEventOnce) {
  Animator* fish = Spawn(Set(R"({"states": {"Flick": {"clip": {"length": 0.1, "loop": true, "events": [
    {"time": 0, "operation": "AnimNote", "argument": 0}, {"time": 0.05, "operation": "AnimNote", "argument": 5}]}}}})"));
  Time::SetScale(3);  // 0.15 s a tick: one and a half passes
  // The first tick runs from 0 to 0.15 s and so meets the start of a pass twice, at 0 and at 0.1,
  // yet its event may fire only once. Every tick has to add one 0 and one 5, whichever half of the
  // clip it starts in; their order is left open.
  for (int tick = 1; tick <= 3; ++tick) {
    Ticks(1);
    const std::vector<int>& notes = Probe(fish).notes;
    EXPECT_EQ(notes.size(), 2u * tick);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), 0), tick);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), 5), tick);
  }
}

TEST_F(AnimationTest, AClipThatDoesNotLoopFiresItsEventsOnceAndHoldsTheEnd) {
  // "loop" is left out, which means the clip does not loop. The second sprite key and the event
  // both sit exactly at the end, so the end itself has to be reached, shown and fired.
  Animator* fish = Spawn(Set(R"({"states": {"Hit": {"clip": {"length": 0.2, "tracks": {"sprite": [
    {"time": 0, "sprite": "t/hurt"}, {"time": 0.2, "sprite": "t/a"}]},
    "events": [{"time": 0.2, "operation": "OnStroke"}]}}}})"));
  // Ten ticks are 0.5 s, more than twice the clip's length. The ticks spent holding at the end
  // must not fire the event again.
  Ticks(10);
  EXPECT_EQ(Probe(fish).strokes, 1);
  EXPECT_EQ(SpriteOf(fish), "t/a");
  EXPECT_FLOAT_EQ(fish->NormalisedTime(), 1);
  // Playing the state again, even though it is the current one, starts a new pass, and four ticks
  // bring it to the end at 0.2 s for a second stroke.
  fish->Play("Hit");
  Ticks(4);
  EXPECT_EQ(Probe(fish).strokes, 2);
}

TEST_F(AnimationTest, AnEventThatChangesStateOrEndsAnEntityCutsThePassShort) {
  // The third event of A and the second event of B are the ones that must not fire: each comes
  // just after an event that leaves the state or ends the entity, and lies within the same step.
  Animator* fish = Spawn(Set(R"({"defaultState": "A", "states": {
    "A": {"clip": {"length": 1, "events": [{"time": 0.05, "operation": "AnimSink", "argument": "Later"},
                                          {"time": 0.1, "operation": "PlayState", "argument": "B"},
                                          {"time": 0.15, "operation": "AnimNote", "argument": 1}]}},
    "B": {"clip": {"length": 1, "events": [{"time": 0.05, "operation": "AnimVanish"},
                                          {"time": 0.06, "operation": "AnimNote", "argument": 2}],
                   "tracks": {"sprite": [{"time": 0, "sprite": "t/b"}]}}}}})",
                             "fish"));
  // Comes to life after the fish, so it steps after it: by then it is gone.
  Spawn(Set(R"({"states": {"A": {"clip": {"length": 1, "events": [{"time": 0, "operation": "AnimNote", "argument": 9}]}}}})",
            "later"),
        "Later");
  // One long step of 0.2 s covers all three events of A. The first destroys the other entity, the
  // second switches to B, and the note at 0.15 is dropped because A is no longer playing.
  Ticks(1, 0.2);
  EXPECT_EQ(_scene->Find("Later"), nullptr);
  EXPECT_EQ(fish->CurrentState(), "B");
  EXPECT_EQ(SpriteOf(fish), "t/b");  // the new state's pose went on at once
  // This step would take B past both of its events; the one at 0.05 destroys the fish, so the note
  // at 0.06 has no one left to fire it.
  Ticks(1, 0.1);
  EXPECT_EQ(_scene->Find("Fish"), nullptr);
  // An empty list rules out three notes at once: 1 from the state that was left, 2 from the fish
  // that was gone, and 9 from the entity destroyed before its first step. The probes no longer
  // exist, so only the shared list can be asked.
  EXPECT_TRUE(EventProbe::everyNote.empty()) << EventProbe::everyNote.front();
  EXPECT_TRUE(_errors.empty()) << _errors.front();
}

// Fish leave a shoal every tick: whether a few go or most, and whether the list closes up at once or
// at the end of the phase, the others step in the order they came to life and the gone never do.
TEST_F(AnimationTest, AnimatorsThatLeaveAreSkippedAndTheRestKeepTheirOrder) {
  std::vector<Animator*> shoal;
  for (int i = 0; i < 10; ++i) {
    const std::string id = "note" + std::to_string(i);
    // Each fish needs a set of its own, because the number it notes is written into the clip. The
    // note numbers then spell out the order in which the animators stepped.
    shoal.push_back(Spawn(
        Set(R"({"states": {"A": {"clip": {"length": 0.1, "loop": true, "events": [{"time": 0.02, "operation": "AnimNote", "argument": )" +
                std::to_string(i) + "}]}}}}",
            id),
        "Fish" + std::to_string(i)));
  }
  // Two ticks are exactly one pass, so each call begins where a pass begins: the first tick
  // crosses 0.02 s and the second does not. Each living fish adds its number once.
  const auto notesOfOnePass = [&] {
    EventProbe::everyNote.clear();
    Ticks(2);  // a 0.1 s loop fires its note once in two ticks
    return EventProbe::everyNote;
  };
  EXPECT_EQ(notesOfOnePass(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Two of ten go, which leaves eight.
  for (int i : {1, 4}) shoal[i]->GetEntity()->Destroy();  // a few: holes until the phase closes them
  EXPECT_EQ(notesOfOnePass(), (std::vector<int>{0, 2, 3, 5, 6, 7, 8, 9}));
  // Five of those eight go, which leaves three.
  for (int i : {0, 2, 3, 6, 8}) shoal[i]->GetEntity()->Destroy();  // most: the list closes up at once
  EXPECT_EQ(notesOfOnePass(), (std::vector<int>{5, 7, 9}));
  // The newcomer joins before number 7 leaves, so this also covers a list that grows and then
  // loses an entry from its middle: Fish10 must come last and 5 and 9 must stay in order.
  Spawn(
      Set(R"({"states": {"A": {"clip": {"length": 0.1, "loop": true, "events": [{"time": 0.02, "operation": "AnimNote", "argument": 10}]}}}})",
          "note10"),
      "Fish10");
  shoal[7]->GetEntity()->Destroy();
  EXPECT_EQ(notesOfOnePass(), (std::vector<int>{5, 9, 10}));
  EXPECT_TRUE(_errors.empty()) << _errors.front();
}

TEST_F(AnimationTest, SwappingTheSetKeepsAStateOfTheSameName) {
  // The two sets differ on purpose: both have Swim but with different lengths and frames, only the
  // first has Hurt, and the parameter Angry changes from bool to int.
  const AnimationSet* first = Set(R"({
    "parameters": {"Health": {"type": "int", "default": 3}, "Angry": {"type": "bool"}},
    "defaultState": "Swim",
    "states": {"Swim": )" + FramesState() +
                                      R"(, "Hurt": )" + StillState("t/hurt") + "}}",
                                  "first");
  const AnimationSet* second = Set(R"({
    "parameters": {"Health": {"type": "int"}, "Angry": {"type": "int", "default": 9}},
    "defaultState": "Rest",
    "states": {"Rest": )" + StillState("t/d") +
                                       R"(, "Swim": {"clip": {"length": 0.8, "loop": true,
               "tracks": {"sprite": [{"time": 0, "sprite": "t/d"}, {"time": 0.4, "sprite": "t/c"}]}}}}})",
                                   "second");
  Animator* fish = Spawn(first);
  fish->SetInteger("Health", 1);
  fish->SetBool("Angry", true);
  Ticks(4);
  // Four ticks took Swim to 0.2 of 0.4 s, a normalised 0.5. The swap keeps that fraction and not
  // the seconds, so the 0.8 s Swim goes on from 0.4 s.
  fish->SetAnimationSet(second);
  EXPECT_EQ(fish->CurrentState(), "Swim");
  EXPECT_FLOAT_EQ(fish->NormalisedTime(), 0.5f);
  EXPECT_EQ(fish->GetInteger("Health"), 1);  // same name and kind: kept
  EXPECT_EQ(fish->GetInteger("Angry"), 9);   // other kind: the new default
  // This reaches 0.45 s, past the key at 0.4, so c shows. Had the 0.2 s been carried over as
  // seconds, the clip would be at 0.25 s and still show d.
  Ticks(1);
  EXPECT_EQ(SpriteOf(fish), "t/c");
  // The field is written out as the set's id, which is also the form in which scene files name a
  // set.
  EXPECT_EQ(TypeRegistry::Of<Animator>().FindField("_controller")->dump(*fish), json("second"));

  // The second set has no Hurt, so the animator falls back to that set's default state and starts
  // it from the beginning; the _state field follows.
  fish->SetAnimationSet(first);
  fish->Play("Hurt");
  fish->SetAnimationSet(second);
  EXPECT_EQ(fish->CurrentState(), "Rest");
  EXPECT_FLOAT_EQ(fish->NormalisedTime(), 0);
  EXPECT_EQ(TypeRegistry::Of<Animator>().FindField("_state")->dump(*fish), json("Rest"));
}

TEST_F(AnimationTest, ASwitchedOffAnimatorHoldsItsPose) {
  Animator* fish = Spawn(Set(R"({"states": {"Swim": )" + FramesState(R"([{"time": 0.2, "operation": "OnStroke"}])") + "}}"));
  // Three ticks reach 0.15 s: frame b, 0.15 / 0.4 = 0.375, and one tick short of the event at 0.2.
  Ticks(3);
  fish->SetEnabled(false);
  Ticks(20);
  EXPECT_EQ(SpriteOf(fish), "t/b");
  EXPECT_NEAR(fish->NormalisedTime(), 0.375f, 1e-4);
  EXPECT_EQ(Probe(fish).strokes, 0);
  // Time spent switched off is not caught up. The 20 ticks would have been 1 s, or two and a half
  // passes; instead the next tick goes from 0.15 to 0.2 s, shows c and fires the stroke for the
  // first time.
  fish->SetEnabled(true);
  Ticks(1);
  EXPECT_EQ(SpriteOf(fish), "t/c");
  EXPECT_EQ(Probe(fish).strokes, 1);
}

TEST_F(AnimationTest, TracksMoveTheEntityAndItsChildrenAndEaseAcrossTransitions) {
  // The tracks use each way of naming a target: the entity itself, a child before the property
  // name, and a deeper child through "path". Keys may also differ in form within one track: a
  // single number then a pair for scale, a hex string then an array for color.
  const AnimationSet* set = Set(R"({
    "parameters": {"Go": {"type": "bool"}},
    "defaultState": "A",
    "states": {
      "A": {"clip": {"length": 1, "tracks": {
        "position": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, -4]}],
        "Fin/rotation": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}],
        "scale": {"path": "Fin/Tip", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": [3, 5]}]},
        "color": [{"time": 0, "value": "#000000"}, {"time": 1, "value": [1, 0.5, 0, 0.5]}]}}},
      "B": {"clip": {"length": 1, "tracks": {"position": [{"time": 0, "value": [10, 0]}]}}}},
    "transitions": [{"from": "A", "to": "B", "duration": 0.2, "conditions": [{"parameter": "Go", "op": "true"}]}]})");
  Animator* fish = Spawn(set);
  Entity& self = *fish->GetEntity();
  self.SetLocalPosition({0, 0, 5});
  // The children are added after the animator has its set, and their names must match the paths in
  // the tracks: Tip is a child of Fin, so its path is "Fin/Tip".
  Entity* fin = _scene->CreateEntity("Fin", &self);
  Entity* tip = _scene->CreateEntity("Tip", fin);
  // A quarter of the clip. Position runs to a quarter of (2, -4), and Fin is halfway to its key at
  // 0.5 s, so 45 degrees. Scale x is 1 + (3 - 1) * 0.25 = 1.5.
  Ticks(5, 0.05);  // 0.25 s
  EXPECT_FLOAT_EQ(self.LocalPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(self.LocalPosition().y, -1);
  EXPECT_FLOAT_EQ(self.LocalPosition().z, 5);  // two components leave z alone
  EXPECT_FLOAT_EQ(fin->LocalRotation(), 45);
  EXPECT_FLOAT_EQ(tip->LocalScale().x, 1.5f);
  EXPECT_FLOAT_EQ(tip->LocalScale().z, 1);  // one number scales x and y, z is left alone
  const Color c = self.GetBehaviour<SpriteRenderer>()->GetColor();
  EXPECT_FLOAT_EQ(c.r, 0.25f);
  // A colour without an alpha part counts as opaque, so alpha runs from 1 to 0.5, and a quarter of
  // the way is 0.875.
  EXPECT_FLOAT_EQ(c.a, 0.875f);
  // Twenty ticks in all bring the clip to its end at 1 s, where position x is 2; the transition
  // below starts from there.
  Ticks(15, 0.05);
  EXPECT_FLOAT_EQ(fin->LocalRotation(), 90);  // held after its last key
  EXPECT_EQ(tip->LocalScale(), (Vec3{3, 5, 1}));

  fish->SetBool("Go", true);
  Ticks(1, 0.05);  // a quarter of the way from where it stood to B's pose
  EXPECT_FLOAT_EQ(self.LocalPosition().x, 2 + (10 - 2) * 0.25f);
  // Four ticks of 0.05 s complete the 0.2 s duration, so nothing of the old pose is left in x.
  Ticks(3, 0.05);
  EXPECT_FLOAT_EQ(self.LocalPosition().x, 10);
}

TEST_F(AnimationTest, MissingChildrenAndRenderersAreReportedOnce) {
  // Three targets are absent: a child called Cannon, a renderer on the child Body, and an
  // operation called Nobody. Reading the set still succeeds, because these depend on the entity
  // that plays it.
  const AnimationSet* set = Set(R"({"states": {"A": {"clip": {"length": 1, "loop": true, "tracks": {
    "Cannon/position": [{"time": 0, "value": [1, 1]}], "Body/sprite": [{"time": 0, "sprite": "t/a"}]},
    "events": [{"time": 0, "operation": "Nobody"}]}}}})");
  Animator* fish = Spawn(set);
  _scene->CreateEntity("Body", fish->GetEntity());
  // Thirty ticks are 1.5 s of a 1 s loop, so the event comes up twice and the tracks are due on
  // each tick. Exactly three reports means one for each mistake, however often it recurs.
  Ticks(30);
  ASSERT_EQ(_errors.size(), 3u);
  EXPECT_EQ(_errors[0],
            "Fish: Animator: event 'Nobody' of state 'A' in animation set 'test': no behaviour on this entity "
            "has that operation");
  EXPECT_EQ(_errors[1],
            "Fish: Animator: the sprite track of state 'A' in animation set 'test' needs a SpriteRenderer on "
            "'Fish/Body', which has none");
  EXPECT_EQ(_errors[2],
            "Fish: Animator: the position track of state 'A' in animation set 'test' animates child 'Cannon', "
            "but this entity has no such child");
}

TEST_F(AnimationTest, ParameterMistakesAreReported) {
  Animator* fish = Spawn(Set(R"({"parameters": {"Health": {"type": "int"}}, "states": {"A": )" + StillState("t/a") + "}}"));
  // Both calls are refused: the first names a parameter of another kind, the second one that does
  // not exist. Health stays 0, the value an int gets when the file gives no default.
  fish->SetBool("Health", true);
  fish->SetInteger("Speed", 2);
  EXPECT_EQ(fish->GetInteger("Health"), 0);
  ASSERT_EQ(_errors.size(), 2u);
  EXPECT_EQ(_errors[0], "Fish: Animator: SetBool(\"Health\"): 'Health' is an int parameter of animation set 'test'");
  EXPECT_EQ(_errors[1],
            "Fish: Animator: SetInteger(\"Speed\"): animation set 'test' has no parameter of that name (it has Health)");
}

// --- Reading files ---------------------------------------------------------------------------------

struct FileCase {
  // Used as the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  const char* text;
  const char* problem;  // the first problem, exactly
};

class AnimationFileTest : public AnimationTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(AnimationFileTest, SaysWhereAndWhatWasExpected) {
  DataErrors problems;
  EXPECT_EQ(ReadAnimationSet("bad", Parsed(GetParam().text), problems), nullptr);
  ASSERT_FALSE(problems.empty());
  // Only the first problem is compared, because one mistake may lead to more. The message is taken
  // without the file and position that a formatted error can carry.
  EXPECT_EQ(problems.front().message, GetParam().problem);
}

// Wraps a clip in a set with the single state Swim by joining neighbouring string literals, so the
// argument must itself be a literal; a std::string would not compile.
#define ONE_STATE(clip) R"({"states": {"Swim": {"clip": )" clip "}}}"

// Each text goes wrong in one respect, and the path at the front of the expected message leads to
// it, from the state or transition down to the key. The cases follow the layout of a set: top
// level, parameters, states, tracks, events, transitions. NoDefault needs two states, since a set
// with just one may leave "defaultState" out, as most texts here do. A change to the reader's
// wording has to be made here as well.
INSTANTIATE_TEST_SUITE_P(
    Problems, AnimationFileTest,
    ::testing::Values(
        FileCase{"NotAnObject", "[]",
                 "expected an object with \"states\" (and optionally \"parameters\", \"defaultState\", \"transitions\"), "
                 "got []"},
        FileCase{"NoStates", "{}",
                 "states: missing: expected an object of states by name, such as {\"Swim\": {\"clip\": {...}}}"},
        FileCase{"UnknownKey", R"({"state": {}, "states": {"A": {"clip": {"length": 1}}}})",
                 "unknown key \"state\" (expected parameters, defaultState, states, transitions)"},
        FileCase{"NoDefault", R"({"states": {"A": {"clip": {"length": 1}}, "B": {"clip": {"length": 1}}}})",
                 "defaultState: missing: expected the name of the state to start in (one of A, B)"},
        FileCase{"WrongDefault", R"({"defaultState": "C", "states": {"A": {"clip": {"length": 1}}}})",
                 "defaultState: expected the name of a state (one of A), got \"C\""},
        FileCase{"ParameterType",
                 R"({"parameters": {"Health": {"type": "float"}}, "states": {"A": {"clip": {"length": 1}}}})",
                 "parameter 'Health': type: expected \"bool\" or \"int\", got \"float\""},
        FileCase{"ParameterDefault",
                 R"({"parameters": {"Moving": {"type": "bool", "default": 1}}, "states": {"A": {"clip": {"length": 1}}}})",
                 "parameter 'Moving': default: expected true or false for a bool parameter, got 1"},
        FileCase{"NoClip", R"({"states": {"Swim": {"speed": 1}}})",
                 "state 'Swim': clip: missing: expected {\"length\": seconds, \"loop\": bool, \"tracks\": {...}, "
                 "\"events\": [...]}"},
        FileCase{"NegativeSpeed", R"({"states": {"Swim": {"speed": -1, "clip": {"length": 1}}}})",
                 "state 'Swim': speed: expected a number of 0 or more (1 is normal speed), got -1"},
        FileCase{"ZeroLength", ONE_STATE(R"({"length": 0})"),
                 "state 'Swim': clip: length: expected a length in seconds above 0, got 0"},
        FileCase{"UnknownProperty", ONE_STATE(R"({"length": 1, "tracks": {"Fin/colour": []}})"),
                 "state 'Swim': clip: tracks: Fin/colour: unknown property \"colour\" (expected sprite, position, scale, "
                 "rotation or "
                 "color, after an optional child path as in \"Cannon/rotation\")"},
        FileCase{"NoKeys", ONE_STATE(R"({"length": 1, "tracks": {"rotation": []}})"),
                 "state 'Swim': clip: tracks: rotation: expected an array of at least one key such as [{\"time\": 0, "
                 "\"value\": ...}], got []"},
        FileCase{"KeyOutsideClip", ONE_STATE(R"({"length": 0.4, "tracks": {"sprite": [{"time": 0.5, "sprite": "t/a"}]}})"),
                 "state 'Swim': clip: tracks: sprite: keys[0]: time: expected seconds from 0 to the clip's length 0.4, got "
                 "0.5"},
        FileCase{
            "KeysOutOfOrder",
            ONE_STATE(R"({"length": 1, "tracks": {"rotation": [{"time": 0.5, "value": 0}, {"time": 0.2, "value": 1}]}})"),
            "state 'Swim': clip: tracks: rotation: keys[1]: time: keys must be in time order, but 0.2 comes after 0.5"},
        FileCase{"UnknownSprite", ONE_STATE(R"({"length": 1, "tracks": {"sprite": [{"time": 0, "sprite": "t/zz"}]}})"),
                 "state 'Swim': clip: tracks: sprite: keys[0]: sprite: no sprite 't/zz'"},
        FileCase{"BadColour", ONE_STATE(R"({"length": 1, "tracks": {"color": [{"time": 0, "value": "red"}]}})"),
                 "state 'Swim': clip: tracks: color: keys[0]: value: expected a colour as [r, g, b], [r, g, b, a] (0 to 1) "
                 "or "
                 "\"#rrggbb\" / \"#rrggbbaa\", got \"red\""},
        FileCase{
            "MixedComponents",
            ONE_STATE(
                R"({"length": 1, "tracks": {"position": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [1, 1, 1]}]}})"),
            "state 'Swim': clip: tracks: position: keys[1]: value: every key of a track needs the same number of "
            "components: "
            "the first has 2, this one 3"},
        FileCase{
            "PathTwice",
            ONE_STATE(R"({"length": 1, "tracks": {"Fin/rotation": {"path": "Fin", "keys": [{"time": 0, "value": 0}]}}})"),
            "state 'Swim': clip: tracks: Fin/rotation: path: the track's name already gives the child 'Fin'; give it only "
            "once"},
        FileCase{"KeyWithoutValue", ONE_STATE(R"({"length": 1, "tracks": {"scale": [{"time": 0, "sprite": "t/a"}]}})"),
                 "state 'Swim': clip: tracks: scale: keys[0]: unknown key \"sprite\" (expected time, value)"},
        FileCase{"EventWithoutOperation", ONE_STATE(R"({"length": 1, "events": [{"time": 0.5}]})"),
                 "state 'Swim': clip: events[0]: operation: expected the name of an operation of the entity's behaviours, "
                 "got nothing"},
        FileCase{"EventArgument",
                 ONE_STATE(R"({"length": 1, "events": [{"time": 0.5, "operation": "AnimNote", "argument": [1]}]})"),
                 "state 'Swim': clip: events[0]: argument: expected one number, true/false or a string, got [1]"},
        FileCase{"TransitionFrom",
                 R"({"states": {"A": {"clip": {"length": 1}}}, "transitions": [{"from": "B", "to": "A", "exitTime": 1}]})",
                 "transitions[0] (B -> A): from: expected \"any\" or a state (one of A), got \"B\""},
        FileCase{"TransitionTo",
                 R"({"states": {"A": {"clip": {"length": 1}}}, "transitions": [{"from": "any", "exitTime": 1}]})",
                 "transitions[0]: to: expected a state (one of A), got nothing"},
        FileCase{"FiresAtOnce", R"({"states": {"A": {"clip": {"length": 1}}}, "transitions": [{"from": "A", "to": "A"}]})",
                 "transitions[0] (A -> A): needs \"conditions\" or an \"exitTime\"; without either it would fire at once"},
        FileCase{"UnknownParameter", R"({"states": {"A": {"clip": {"length": 1}}},
                   "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Hp", "op": "less", "value": 1}]}]})",
                 "transitions[0] (A -> A): conditions[0]: parameter: expected a parameter of this set (it has none), got "
                 "\"Hp\""},
        FileCase{"BoolCompared", R"({"parameters": {"Moving": {"type": "bool"}}, "states": {"A": {"clip": {"length": 1}}},
                   "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Moving", "op": "less", "value": 1}]}]})",
                 "transitions[0] (A -> A): conditions[0]: op: 'Moving' is a bool parameter: expected \"true\" or \"false\", "
                 "got \"less\""},
        FileCase{"IntWithoutValue", R"({"parameters": {"Hp": {"type": "int"}}, "states": {"A": {"clip": {"length": 1}}},
                   "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Hp", "op": "equals"}]}]})",
                 "transitions[0] (A -> A): conditions[0]: value: missing: expected the whole number to compare 'Hp' with"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, EveryProblemOfAFileIsReported) {
  DataErrors problems;
  EXPECT_EQ(ReadAnimationSet("bad", Parsed(R"({"x": 1, "states": {"A": {"clip": {"length": -1}},
                                                                     "B": {"clip": {"length": 1, "loop": 1}}},
                                                    "defaultState": "A", "transitions": [{"from": "A"}]})"),
                             problems),
            nullptr);
  // The four are the unknown key "x", the negative length, the loop that is not a bool, and the
  // transition, which counts once although it lacks more than its target. The reader goes on after
  // each problem, so a file can be mended in one go.
  EXPECT_EQ(problems.size(), 4u);
}

// --- The data folders ------------------------------------------------------------------------------

class AnimationDataTest : public AnimationTest {};

TEST_F(AnimationDataTest, LoaderReadsSetsFromTheDataFoldersAndNamesTheFileInItsErrors) {
  // The file's name without .json is the id that the set is found under.
  Write("animations/fish.json", R"({"states": {"Swim": )" + FramesState() + "}}");
  // This clip has two mistakes, the length and an event without an operation. The loader's error
  // quotes the first.
  Write("animations/broken.json", ONE_STATE(R"({"length": 0, "events": [{"time": 0}]})"));
  Write("animations/garbled.json", "{\"states\": ");
  UseAnimationData(DataCatalog({_dir}));

  std::string error;
  const AnimationSet* fish = AssetLibrary<AnimationSet>::Find("fish", error);
  ASSERT_NE(fish, nullptr) << error;
  // Four keys show that the whole sprite track was read from the file.
  EXPECT_EQ(fish->states.front().clip.tracks.front().keys.size(), 4u);

  const std::string file = (_dir / "animations" / "broken.json").string();
  EXPECT_EQ(AssetLibrary<AnimationSet>::Find("broken", error), nullptr);
  // The position is that of the faulty value and not of its key: in the text that ONE_STATE
  // builds, the 0 is the 41st character.
  EXPECT_EQ(error, file + ": state 'Swim': clip: length: expected a length in seconds above 0, got 0 (line 1, column 41)");
  EXPECT_EQ(AssetLibrary<AnimationSet>::Find("garbled", error), nullptr);
  EXPECT_NE(error.find("garbled.json: not valid JSON"), std::string::npos) << error;
  // The text breaks off after 11 characters, so the parser reports the place where it still
  // expected a value, column 12.
  EXPECT_NE(error.find("(line 1, column 12)"), std::string::npos) << error;
  EXPECT_EQ(AssetLibrary<AnimationSet>::Find("shark", error), nullptr);
  EXPECT_EQ(error, "no animation set 'shark': no data folder has animations/shark.json");
  // An id that climbs out of the folder is refused for its form, with a sample of a proper id, and
  // not reported as a file that was not found.
  EXPECT_EQ(AssetLibrary<AnimationSet>::Find("../scenes/x", error), nullptr);
  EXPECT_NE(error.find("expected an animation set id such as \"showcase_fish\""), std::string::npos) << error;
}

TEST_F(AnimationDataTest, ASceneThatNamesABrokenSetSaysWhoNamedIt) {
  Write("build.json", R"({"scenes": ["Reef"]})");
  Write("scenes/Reef.json",
        R"({"entities": [{"name": "Fish", "behaviours": [{"type": "Animator", "_controller": "broken"}]}]})");
  Write("animations/broken.json", R"({"states": {}})");
  LevelData data(DataCatalog({_dir}));
  // This has to come before the scene is read, because reading the Animator's _controller field
  // looks the set up. Both loaders then work on the same folders.
  UseAnimationData(data.Catalog());
  DataErrors errors;
  EXPECT_EQ(data.FindScene("Reef", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // The error says two things: its own fields tell which entity, behaviour and field named the
  // set, while the message carries the set's file and what is wrong in it.
  EXPECT_EQ(errors[0].entityPath, "Fish");
  EXPECT_EQ(errors[0].behaviour, "Animator");
  EXPECT_EQ(errors[0].field, "_controller");
  EXPECT_EQ(errors[0].message, (_dir / "animations" / "broken.json").string() +
                                   ": states: expected an object with at least one state by name, such as "
                                   "{\"Swim\": {\"clip\": {...}}}, got {} (line 1, column 12)");
}

TEST_F(AnimationDataTest, LevelDataStartsTheAnimatorInItsState) {
  Write("build.json", R"({"scenes": ["Reef"]})");
  // "_state" asks for Hurt although the set's default is Swim, so the check below would fail if
  // the field were ignored.
  Write("scenes/Reef.json", R"({"entities": [{"name": "Fish", "behaviours": [{"type": "SpriteRenderer"},
                                  {"type": "Animator", "_controller": "fish", "_state": "Hurt", "_speed": 0.5}]}]})");
  Write("animations/fish.json",
        R"({"defaultState": "Swim", "states": {"Swim": )" + FramesState() + R"(, "Hurt": )" + StillState("t/hurt") + "}}");
  LevelData data(DataCatalog({_dir}));
  UseAnimationData(data.Catalog());
  DataErrors errors;
  const Template* reef = data.FindScene("Reef", errors);
  // The first error is quoted only if there is one, as the message is built when the scene is
  // missing for whatever reason.
  ASSERT_NE(reef, nullptr) << (errors.empty() ? "" : errors[0].Format());
  // The scene's entities are children of the template's root, so the fish is its first child and
  // is created without a parent.
  Entity* fish = _scene->InstantiatePrototype(*reef->Root()->Children().front(), nullptr);
  Animator* animator = fish->GetBehaviour<Animator>();
  EXPECT_EQ(animator->CurrentState(), "Hurt");
  Ticks(2);
  EXPECT_NEAR(animator->NormalisedTime(), 0.25f, 1e-4);  // 0.1 s at half speed of a 0.2 s clip
  EXPECT_EQ(SpriteOf(animator), "t/hurt");
}

TEST_F(AnimationDataTest, LintChecksEveryFileAndTheOperationsItsEventsCall) {
  // This file is correct and must add nothing to the errors.
  Write("animations/fine.json", ONE_STATE(R"({"length": 1, "events": [{"time": 0, "operation": "OnStroke"}]})"));
  // Both events read without complaint, since the reader does not know which behaviours will be on
  // the entity. Lint checks them against the registered types instead: one name is misspelt, and
  // the other operation takes an int but is given a string. The subfolder shows that lint looks
  // below the animations folder too.
  Write("animations/fish/typo.json", ONE_STATE(R"({"length": 1, "events": [{"time": 0.5, "operation": "OnStrok"},
                                                                           {"time": 1, "operation": "AnimNote", "argument": "x"}]})"));
  Write("animations/zero.json", ONE_STATE(R"({"length": 0})"));
  const DataErrors errors = LintAnimationData(DataCatalog({_dir}));
  // The errors come file by file, both of typo.json before the one of zero.json, and the checks
  // below rely on that order.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].Format(), (_dir / "animations/fish/typo.json").string() +
                                    ": state 'Swim': clip: event 'OnStrok' at 0.5 s: no behaviour type has an operation of "
                                    "that name");
  EXPECT_EQ(errors[1].message,
            "state 'Swim': clip: event 'AnimNote' at 1 s: the operation takes an int, but the event gives a string");
  EXPECT_EQ(errors[2].file, (_dir / "animations/zero.json").string());
}

// The showcase fixture's set, over stand-in sprites.
TEST_F(AnimationDataTest, TheShowcaseFishSwimsFlinchesAndDies) {
  // The folder is given to the test by the build as a string macro, so the real data file is read
  // and a change to it can break the expectations below.
  UseAnimationData(DataCatalog({std::string(TIDEWATCH_FIXTURES_DIR) + "/showcase"}));
  std::string error;
  const AnimationSet* set = AssetLibrary<AnimationSet>::Find("showcase_fish", error);
  ASSERT_NE(set, nullptr) << error;
  Animator* fish = Spawn(set);
  std::vector<std::string> frames;
  // Eight ticks cover one pass of Swim, with the same pattern as in the first test: two ticks for
  // each frame, and the first frame again at the wrap.
  for (int i = 0; i < 8; ++i) {
    Ticks(1);
    frames.push_back(SpriteOf(fish));
  }
  EXPECT_EQ(frames, std::vector<std::string>({"showcase/fish_0", "showcase/fish_1", "showcase/fish_1", "showcase/fish_2",
                                              "showcase/fish_2", "showcase/fish_3", "showcase/fish_3", "showcase/fish_0"}));
  // Swimming must not set off the splash.
  EXPECT_EQ(Probe(fish).plays, 0);

  fish->Play("Hurt");
  Ticks(1);
  EXPECT_EQ(SpriteOf(fish), "showcase/fish_hurt");
  EXPECT_EQ(Probe(fish).plays, 1);  // the splash, once, as the flinch begins
  // The flinch also tints the fish; a low green part is enough to show that its color track is at
  // work.
  EXPECT_LT(fish->GetEntity()->GetBehaviour<SpriteRenderer>()->GetColor().g, 0.5f);
  // With these five ticks Hurt has had 0.3 s, and the set's own transition has led back to Swim
  // without a call from outside.
  Ticks(5);
  EXPECT_EQ(fish->CurrentState(), "Swim");

  fish->SetInteger("Health", 0);
  // One second is enough for the fish to notice the lost health, enter Dead and finish its pose:
  // turned over by 180 degrees and faded out completely.
  Ticks(20);
  EXPECT_EQ(fish->CurrentState(), "Dead");
  EXPECT_FLOAT_EQ(fish->GetEntity()->LocalRotation(), 180);
  EXPECT_FLOAT_EQ(fish->GetEntity()->GetBehaviour<SpriteRenderer>()->GetColor().a, 0);
}

}  // namespace
}  // namespace tw
