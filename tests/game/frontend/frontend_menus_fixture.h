#pragma once

// The front end's menu scenes: a music controller with six tracks and eight sounds whose sources
// a recording device hears, and the settings kept in memory. Shared by the menu and level-select
// tests.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/recording_audio_device.h"
#include "game/frontend/frontend_scene_fixture.h"
#include "support/stub_assets.h"

namespace tw::game {

class FrontendMenusTest : public FrontendSceneTest {
 protected:
  void SetUp() override {
    FrontendSceneTest::SetUp();
    Audio::SetDevice(&_device);
    using tw::testing::AddClip;
    for (int i = 0; i < 6; ++i) AddClip("music/m" + std::to_string(i), 30);
    for (int i = 0; i < 8; ++i) AddClip("sfx/s" + std::to_string(i), 0.5);
    for (int i = 0; i < 4; ++i) AddClip("sfx/e" + std::to_string(i), 0.5);
  }

  // The "Music" root: the program's one controller.
  static std::string Music() {
    nlohmann::json behaviour = {{"type", "MusicController"}};
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 6; ++i) {
      behaviour["_music"].push_back("Music/M" + std::to_string(i));
      children.push_back(
          {{"name", "M" + std::to_string(i)},
           {"behaviours", {{{"type", "AudioSource"}, {"_clip", "music/m" + std::to_string(i)}, {"_loop", true}}}}});
    }
    for (int i = 0; i < 8; ++i) {
      behaviour["_sounds"].push_back("Music/S" + std::to_string(i));
      children.push_back({{"name", "S" + std::to_string(i)},
                          {"behaviours", {{{"type", "AudioSource"}, {"_clip", "sfx/s" + std::to_string(i)}}}}});
    }
    for (int i = 0; i < 4; ++i) behaviour["_effects"].push_back("sfx/e" + std::to_string(i));
    return nlohmann::json{{"name", "Music"}, {"behaviours", {behaviour}}, {"children", children}}.dump();
  }

  // The clips started since the last call, in order.
  std::vector<std::string> Started() {
    std::vector<std::string> clips;
    for (const AudioEvent& event : _device.History()) {
      if (event.kind == AudioEvent::Kind::Start) clips.push_back(event.clip);
    }
    _device.ClearHistory();
    return clips;
  }

  // The track sounding now, or -1.
  int Track() const {
    for (int i = 0; i < 6; ++i) {
      if (Get<AudioSource>("Music/M" + std::to_string(i)).IsPlaying()) return i;
    }
    return -1;
  }

  bool Shown(std::string_view path) const { return Find(path).ActiveInHierarchy(); }

  RecordingAudioDevice _device;
};

}  // namespace tw::game
