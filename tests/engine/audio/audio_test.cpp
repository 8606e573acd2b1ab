/*
 * Follows sound from the source component down to the device, then checks how the clip list is
 * loaded. The playback tests put sources into a live scene and let a recording device stand in for
 * real output, so they can compare its history of starts and stops with what the calls should
 * cause. Sound advances only when a test ticks or updates the audio itself, which lets clip
 * lengths be checked in ticks. The catalog tests write a small JSON list, load it, and look at the
 * asset library and the collected errors. The current device and the clip library are global, so
 * tests set or reset them before relying on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_catalog.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/automation/headless_runner.h"
#include "engine/automation/input_script.h"
#include "engine/automation/trace_writer.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "engine/core/type_info.h"
#include "support/audio_events.h"
#include "support/engine_fixture.h"
#include "support/stub_assets.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

using testing::Describe;

class AudioTest : public testing::EngineTest {
 protected:
  // The device is a member of the fixture, and gtest builds a new fixture for each test. That is
  // why the expected events can count voices from #1.
  void SetUp() override {
    EngineTest::SetUp();
    LiveScene();
    Audio::SetDevice(&_device);
    _ding = testing::AddClip("sfx/ding", 0.5);
    _theme = testing::AddClip("music/theme", 2.0);
  }

  // What the frame loop does each tick.
  void Tick(int count, double dt = 0.1) {
    for (int i = 0; i < count; ++i) {
      _scene->Tick(dt);
      // The delta is read after the scene's tick, so the audio moves on by the step just taken. It
      // is the unscaled one, which keeps clips running while the game is paused or sped up.
      Audio::Update(Time::UnscaledDelta());
    }
  }

  // Returns without playing, so a test can still set the volume or disable the source before the
  // first event. The scene owns the entity, and a null clip is allowed for the test of refused
  // plays.
  AudioSource* MakeSource(const AudioClip* clip, bool loop = false, Entity* parent = nullptr) {
    AudioSource* source = _scene->CreateEntity("Speaker", parent)->AddBehaviour<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(loop);
    return source;
  }

  // Gives lines such as "start sfx/ding #1", the number being the voice. Comparing the whole list
  // also checks the order and catches an event too many.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const AudioEvent& event : _device.History()) out.push_back(Describe(event));
    return out;
  }

  RecordingAudioDevice _device;
  // At the default 0.1 s a tick, this clip's 0.5 s take five ticks and the theme's 2.0 s take
  // twenty.
  const AudioClip* _ding = nullptr;
  const AudioClip* _theme = nullptr;
};

// The source is set up on a hidden entity, so turning on play-on-enable has nothing to start yet.
// The first event has to come from showing the entity.
TEST_F(AudioTest, PlayOnEnableStartsWhenShownAndALoopPlaysUntilHidden) {
  Entity* entity = _scene->CreateEntity("Music");
  entity->SetActive(false);
  AudioSource* source = entity->AddBehaviour<AudioSource>();
  source->SetClip(_theme);
  source->SetLoop(true);
  source->SetPlayOnEnable(true);
  EXPECT_TRUE(Events().empty());

  entity->SetActive(true);
  Tick(50);  // 5 s: more than twice the clip
  EXPECT_TRUE(source->IsPlaying());
  // One start after 5 s shows that the device repeats the voice itself, with no new event each
  // time the clip comes round.
  ASSERT_EQ(_device.History().size(), 1u);
  EXPECT_TRUE(_device.History()[0].loop);

  entity->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Events(), (std::vector<std::string>{"start music/theme #1", "stop music/theme #1 stopped"}));
}

// The device counts real time, so a clip lasts its length however fast the game runs.
TEST_F(AudioTest, OneShotFinishesAfterItsLengthInRealTimeAtAnyTimeScale) {
  // Scale 0 is the telling case: a clip timed by the game's clock would never finish.
  for (float scale : {1.0f, 0.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    Time::SetScale(scale);
    // One device serves all the passes, so without this the count of two below would include
    // earlier starts and stops.
    _device.ClearHistory();
    AudioSource* source = MakeSource(_ding);
    source->Play();
    // 24 ticks of 0.02 s make 0.48 s, just short of the clip's 0.5 s.
    Tick(24, 0.02);
    EXPECT_TRUE(source->IsPlaying());
    Tick(1, 0.02);  // 0.5 s
    EXPECT_FALSE(source->IsPlaying());
    ASSERT_EQ(_device.History().size(), 2u);
    EXPECT_EQ(_device.History()[1].reason, "finished");
    source->GetEntity()->Destroy();
  }
}

TEST_F(AudioTest, PlayWhilePlayingStartsOverAndTimesFromTheRestart) {
  AudioSource* source = MakeSource(_ding);
  source->Play();
  Tick(3);
  // Playing again at 0.3 s stops voice #1 and gives #2 a full 0.5 s of its own, so the end comes
  // on the fifth tick from here.
  source->Play();
  Tick(4);
  EXPECT_TRUE(source->IsPlaying());  // 0.7 s since the first start, 0.4 s since the second
  Tick(1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Events(), (std::vector<std::string>{"start sfx/ding #1", "stop sfx/ding #1 stopped", "start sfx/ding #2",
                                                "stop sfx/ding #2 finished"}));
}

TEST_F(AudioTest, EveryWayOfEndingTheSourceStopsItsVoice) {
  // Each ending gets only the source and reaches the entity or its parent through it, so the loop
  // treats direct and inherited endings alike.
  const std::vector<std::pair<std::string, std::function<void(AudioSource&)>>> endings = {
      {"Stop", [](AudioSource& s) { s.Stop(); }},
      {"disable", [](AudioSource& s) { s.SetEnabled(false); }},
      {"hide entity", [](AudioSource& s) { s.GetEntity()->SetActive(false); }},
      {"hide parent", [](AudioSource& s) { s.GetEntity()->Parent()->SetActive(false); }},
      {"destroy entity", [](AudioSource& s) { s.GetEntity()->Destroy(); }},
      {"destroy parent", [](AudioSource& s) { s.GetEntity()->Parent()->Destroy(); }},
  };
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    _device.ClearHistory();
    Entity* parent = _scene->CreateEntity("Boat");
    // A looping clip cannot finish by itself, so any stop in the history was caused by the ending
    // under test.
    AudioSource* source = MakeSource(_theme, true, parent);
    source->Play();
    end(*source);
    // No tick has passed since the ending, so the voice must stop within the call itself, even for
    // a destroyed entity. An ending that reported its stop twice would give three events.
    ASSERT_EQ(_device.History().size(), 2u);
    EXPECT_EQ(_device.History()[1].reason, "stopped");
    EXPECT_EQ(_device.PlayingCount(), 0u);
    parent->Destroy();
    Tick(1);
  }
}

TEST_F(AudioTest, TearingDownTheSceneStopsWhatItsSourcesPlay) {
  MakeSource(_theme, true)->Play();
  // The device belongs to the fixture and outlives the scene, so its history can still be read
  // after this.
  _scene.reset();
  EXPECT_EQ(_device.PlayingCount(), 0u);
  EXPECT_EQ(Events().back(), "stop music/theme #1 stopped");
}

TEST_F(AudioTest, PlayIsRefusedWithAMessageWithoutAClipOrWhileDisabled) {
  AudioSource* empty = MakeSource(nullptr);
  empty->Play();
  AudioSource* off = MakeSource(_ding);
  off->SetEnabled(false);
  off->Play();
  EXPECT_TRUE(Events().empty());
  // One message for each refusal, in the order of the calls. An ASSERT, because the lines below
  // index into the log.
  ASSERT_EQ(_log.size(), 2u);
  EXPECT_NE(_log[0].find("'Speaker'"), std::string::npos);
  EXPECT_NE(_log[0].find("without a clip"), std::string::npos);
  EXPECT_NE(_log[1].find("disabled"), std::string::npos);
}

TEST_F(AudioTest, VolumeIsClampedAndReachesThePlayingVoice) {
  AudioSource* source = MakeSource(_theme, true);
  source->SetVolume(0.25f);
  source->Play();
  source->SetVolume(7.0f);
  EXPECT_EQ(source->Volume(), 1.0f);
  source->Stop();
  // Changing the volume of a playing voice adds no event. The change shows only in the stop event,
  // which carries the volume the voice ended with: 7.0 clamped to 1.0.
  ASSERT_EQ(_device.History().size(), 2u);
  EXPECT_FLOAT_EQ(_device.History()[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(_device.History()[1].volume, 1.0f);
}

TEST_F(AudioTest, SetClipStopsOnlyForADifferentClipAndByIdReportsUnknownOnes) {
  AudioSource* source = MakeSource(_theme, true);
  source->Play();
  source->SetClip(_theme);
  EXPECT_TRUE(source->IsPlaying());
  // Called by name through the type info, "SetClip" takes a clip id rather than a pointer. The
  // call must find the clip and, as it differs from the current one, stop the voice.
  ASSERT_TRUE(source->Type().Call(*source, "SetClip", std::string("sfx/ding")));
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Clip(), _ding);

  // An unknown id leaves the current clip in place and logs the id.
  source->SetClipById("sfx/nothing");
  EXPECT_EQ(source->Clip(), _ding);
  ASSERT_EQ(_log.size(), 1u);
  EXPECT_NE(_log[0].find("sfx/nothing"), std::string::npos);
}

TEST_F(AudioTest, ClipAtPointIsAOneShotThatKeepsItsPosition) {
  const VoiceId voice = Audio::PlayClipAtPoint(*_theme, {-3, 2, 0}, 0.5f);
  EXPECT_TRUE(_device.IsPlaying(voice));
  Tick(20);
  EXPECT_FALSE(_device.IsPlaying(voice));
  ASSERT_EQ(_device.History().size(), 2u);
  // Start and stop both carry the position. A voice played by a source has none, as the first
  // trace line of the headless test shows.
  for (const AudioEvent& event : _device.History()) {
    EXPECT_FALSE(event.loop);
    ASSERT_TRUE(event.position);
    EXPECT_EQ(event.position->x, -3);
    EXPECT_EQ(event.position->y, 2);
  }
  EXPECT_EQ(_device.History()[1].reason, "finished");
}

TEST_F(AudioTest, VoicesEndingTogetherAreReportedInStartOrderToListenerAndHistory) {
  std::vector<std::string> heard;
  _device.SetListener([&](const AudioEvent& event) { heard.push_back(Describe(event)); });
  Audio::PlayClipAtPoint(*_theme, {});
  Audio::PlayClipAtPoint(*_ding, {});
  Audio::PlayClipAtPoint(*_theme, {});
  // At 0.5 s only the ding ends, though it started second. The next 1.5 s bring both themes to 2.0
  // s in one update, and they must be reported as #1, then #3.
  Audio::Update(0.5);
  Audio::Update(1.5);
  _device.Stop(1);  // already finished: nothing more to say
  const std::vector<std::string> expected = {"start music/theme #1",         "start sfx/ding #2",
                                             "start music/theme #3",         "stop sfx/ding #2 finished",
                                             "stop music/theme #1 finished", "stop music/theme #3 finished"};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(Events(), expected);
}

TEST_F(AudioTest, WithoutADeviceEverythingIsSilentAndHarmless) {
  Audio::SetDevice(nullptr);
  AudioSource* source = MakeSource(_ding);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  // Voice 0 means that nothing was started; real voices count from 1. A missing device logs
  // nothing, unlike a missing clip.
  EXPECT_EQ(Audio::PlayClipAtPoint(*_ding, {}), 0u);
  Tick(1);
  source->Stop();
  EXPECT_TRUE(_log.empty());
}

TEST_F(AudioTest, HeadlessRunWritesStartsAndStopsToTheTrace) {
  std::string trace;
  auto writer = TraceWriter::ToString(&trace);
  // Six ticks of 0.1 s run one tick past the 0.5 s clips, so both stops fall inside the run.
  ScriptParseResult script = ParseInputScript("ticks 6\n", "audio.txt");
  ASSERT_TRUE(script.errors.empty());
  HeadlessRunner::Options options;
  options.dt = 0.1;
  options.script = script.commands;
  options.hasScript = true;
  {
    HeadlessRunner runner(*_scene, writer.get(), options);
    // Both clips start while the runner is alive, because the starts must reach the device it
    // installs to appear in the trace.
    MakeSource(_ding)->Play();
    Audio::PlayClipAtPoint(*_ding, {1.5f, -2, 0}, 0.8f);
    runner.Run();
  }
  std::vector<nlohmann::json> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json parsed = nlohmann::json::parse(line);
    if (parsed["kind"] == "audio") lines.push_back(parsed);
  }
  ASSERT_EQ(lines.size(), 4u);
  // Comparing the whole line also fixes its set of keys. Sounds started before Run count as tick
  // 0.
  EXPECT_EQ(lines[0].dump(),
            R"({"clip":"sfx/ding","event":"start","kind":"audio","loop":false,"t":0.0,"tick":0,"voice":1,"volume":1.0})");
  EXPECT_EQ(lines[1]["position"], nlohmann::json::parse("[1.5, -2.0, 0.0]"));
  // The volume was given as the float 0.8f, which widened to a double is not equal to 0.8. The
  // trace must therefore write the short decimal form.
  EXPECT_EQ(lines[1]["volume"], 0.8);
  EXPECT_EQ(lines[2]["event"], "stop");
  EXPECT_EQ(lines[2]["reason"], "finished");
  EXPECT_EQ(lines[2]["tick"], 5);
  EXPECT_EQ(lines[3]["voice"], 2);
  EXPECT_EQ(Audio::PlayClipAtPoint(*_ding, {}), 0u);  // the runner took its device away with it
}

class AudioClipCatalogTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Four letters are no playable sound, yet the entry loads: the length comes from the list, and
    // the file only has to exist.
    Write("audio/sfx/click.wav", "RIFF");
  }
  void WriteCatalog(const std::string& text) { Write("audio/clips.json", text); }
};

TEST_F(AudioClipCatalogTest, LoadsEveryClipWithItsFileAndLengthUntilReset) {
  WriteCatalog(R"({"sfx/click": {"file": "sfx/click.wav", "seconds": 0.04}})");
  DataErrors errors;
  ASSERT_TRUE(LoadAudioClips(_dir, errors));
  EXPECT_TRUE(errors.empty());
  const AudioClip* click = AssetLibrary<AudioClip>::Find("sfx/click");
  ASSERT_TRUE(click);
  // File names in the list are relative to the audio directory, not to the root passed to the
  // loader.
  EXPECT_EQ(click->file, _dir / "audio" / "sfx" / "click.wav");
  EXPECT_DOUBLE_EQ(click->seconds, 0.04);

  StaticState::ResetAll();
  EXPECT_FALSE(AssetLibrary<AudioClip>::Find("sfx/click"));
}

// A false result means that some entry was bad, not that nothing was loaded.
TEST_F(AudioClipCatalogTest, EachBadEntryIsNamedWhileTheGoodOnesStillLoad) {
  struct Case {
    std::string entry;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {R"("sfx/click.wav")", "expected {\"file\""},
      {R"({"file": "sfx/click.wav"})", "'seconds' must be"},
      {R"({"file": "sfx/click.wav", "seconds": -1})", "'seconds' must be"},
      {R"({"file": "sfx/click.wav", "seconds": "long"})", "'seconds' must be"},
      {R"({"seconds": 1})", "'file' must be"},
      {R"({"file": "sfx/gone.wav", "seconds": 1})", "sfx/gone.wav' does not exist"},
      {R"({"file": "sfx/click.wav", "seconds": 1, "volume": 2})", "unknown key 'volume'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The library keeps its clips between passes. Without the reset, the good clip could be found
    // from an earlier pass even if this load had dropped it.
    StaticState::ResetAll();
    WriteCatalog(R"({"sfx/bad": )" + c.entry + R"(, "sfx/click": {"file": "sfx/click.wav", "seconds": 0.04}})");
    DataErrors errors;
    EXPECT_FALSE(LoadAudioClips(_dir, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Format().find("clip 'sfx/bad'"), std::string::npos) << errors[0].Format();
    EXPECT_NE(errors[0].Format().find(c.expected), std::string::npos) << errors[0].Format();
    EXPECT_FALSE(AssetLibrary<AudioClip>::Find("sfx/bad"));
    EXPECT_TRUE(AssetLibrary<AudioClip>::Find("sfx/click"));
  }
}

TEST_F(AudioClipCatalogTest, AMissingOrUnreadableListIsOneErrorNamingTheFile) {
  // Empty text stands for no file at all. The repeated key has values that are not valid entries
  // either, yet only the repetition is reported, so that check comes before the entries are read.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "cannot read"},
      {"{\"sfx/click\": ", "not valid JSON"},
      {"[1, 2]", "expected an object"},
      {"{\"sfx/click\": 1, \"sfx/click\": 2}", "has the key \"sfx/click\" twice"}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    fs::remove(_dir / "audio" / "clips.json");
    if (!text.empty()) WriteCatalog(text);
    DataErrors errors;
    EXPECT_FALSE(LoadAudioClips(_dir, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Format().find("clips.json"), std::string::npos) << errors[0].Format();
    EXPECT_NE(errors[0].Format().find(expected), std::string::npos) << errors[0].Format();
  }
}

}  // namespace
}  // namespace tw
