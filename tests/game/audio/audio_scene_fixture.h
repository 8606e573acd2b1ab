#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/asset_library.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/data/level_data.h"
#include "engine/render/sprite.h"
#include "game/audio/audio_controls.h"
#include "game/audio/boss_music.h"
#include "game/audio/music_controller.h"
#include "support/engine_fixture.h"
#include "support/stub_assets.h"

namespace tw::game {

using tw::testing::AddClip;
using tw::testing::AddSprite;

// The audio tests write small scenes into a fresh data folder, load them as the game does and
// listen through a recording device. A controller scene holds the root "Audio" with the
// MusicController and one child source a track ("Audio/Music3"), a sound ("Audio/Sound5") and
// a noise ("Audio/Electric", "Audio/Solar").
class AudioSceneTest : public tw::testing::EngineTest {
 protected:
  static constexpr int Tracks = 6;
  static constexpr int Sounds = 8;
  static constexpr int Effects = 4;

  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<MusicController>();
    TypeRegistry::Add<BossMusic>();
    TypeRegistry::Add<AudioControls>();
    Audio::SetDevice(&_device);
    for (int i = 0; i < Tracks; ++i) AddClip(TrackClip(i), 30);
    for (int i = 0; i < Sounds; ++i) AddClip(SoundClip(i), 0.5);
    for (int i = 0; i < Effects; ++i) AddClip(EffectClip(i), 0.5);
    AddClip("sfx/electric", 2);
    AddClip("sfx/solar", 2);
    for (const char* id : {"ui/sound_on", "ui/sound_off", "ui/music_on", "ui/music_off"}) AddSprite(id, 8, 8);
    std::filesystem::create_directories(_dir / "scenes");
  }

  static std::string TrackClip(int i) { return "music/m" + std::to_string(i); }
  static std::string SoundClip(int i) { return "sfx/s" + std::to_string(i); }
  static std::string EffectClip(int i) { return "sfx/e" + std::to_string(i); }

  static nlohmann::json Source(const std::string& name, const std::string& clip, bool loop) {
    return {{"name", name}, {"behaviours", {{{"type", "AudioSource"}, {"_clip", clip}, {"_loop", loop}}}}};
  }

  // The "Audio" root with a complete controller; `edit` may change its behaviour's fields.
  static nlohmann::json Controller(const std::function<void(nlohmann::json&)>& edit = {}) {
    nlohmann::json behaviour = {
        {"type", "MusicController"}, {"_electricNoise", "Audio/Electric"}, {"_solarNoise", "Audio/Solar"}};
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < Tracks; ++i) {
      behaviour["_music"].push_back("Audio/Music" + std::to_string(i));
      children.push_back(Source("Music" + std::to_string(i), TrackClip(i), true));
    }
    for (int i = 0; i < Sounds; ++i) {
      behaviour["_sounds"].push_back("Audio/Sound" + std::to_string(i));
      children.push_back(Source("Sound" + std::to_string(i), SoundClip(i), false));
    }
    for (int i = 0; i < Effects; ++i) behaviour["_effects"].push_back(EffectClip(i));
    children.push_back(Source("Electric", "sfx/electric", true));
    children.push_back(Source("Solar", "sfx/solar", true));
    if (edit) edit(behaviour);
    return {{"name", "Audio"}, {"behaviours", {behaviour}}, {"children", children}};
  }

  // A vector, since a braced single json would be taken as that json rather than a list of one.
  void WriteScene(const std::string& name, const std::vector<nlohmann::json>& entities) {
    EngineTest::WriteScene(name, nlohmann::json(entities));
  }

  // The usual start: a scene with nothing but the controller, loaded and ticked once.
  void StartWithController() {
    WriteScene("Level", {Controller()});
    Load("Level");
    Step();
  }

  void Step() { _scene->Tick(0.02); }

  AudioSource& SourceAt(std::string_view path) const {
    AudioSource* source = Find(path).GetBehaviour<AudioSource>();
    if (!source) throw std::runtime_error(std::string(path) + " has no AudioSource");
    return *source;
  }

  // The tracks whose sources sound now.
  std::vector<int> PlayingTracks() const {
    std::vector<int> playing;
    for (int i = 0; i < Tracks; ++i) {
      if (SourceAt("Audio/Music" + std::to_string(i)).IsPlaying()) playing.push_back(i);
    }
    return playing;
  }

  int Starts(const std::string& clip) const { return Count(AudioEvent::Kind::Start, clip); }
  int Stops(const std::string& clip) const { return Count(AudioEvent::Kind::Stop, clip); }
  int Count(AudioEvent::Kind kind, const std::string& clip) const {
    int count = 0;
    for (const AudioEvent& event : _device.History()) count += event.kind == kind && event.clip == clip;
    return count;
  }

  Entity& SpawnBoss(const std::string& name) {
    Entity* boss = _scene->CreateEntity(name);
    boss->AddBehaviour<BossMusic>();
    return *boss;
  }

  static MusicController& Live() {
    MusicController* controller = MusicController::Instance();
    if (!controller) throw std::runtime_error("no controller");
    return *controller;
  }

  RecordingAudioDevice _device;
};

}  // namespace tw::game
