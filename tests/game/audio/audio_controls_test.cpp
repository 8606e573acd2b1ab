/*
 * Tests the sound and music toggles against a real scene, checking that pictures, stored settings
 * and the music controller agree. Each test writes a scene from JSON, loads it and steps once
 * before looking at the pictures or pressing a button. Stored choices live in SettingsStore,
 * outside the scene, so a test that needs one sets it before loading.
 */
#include "game/audio/audio_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/settings/settings_store.h"
#include "engine/ui/ui_image.h"
#include "game/audio/audio_scene_fixture.h"

namespace tw::game {
namespace {

class AudioControlsTest : public AudioSceneTest {
 protected:
  // The image starts without a sprite, so whatever Shown() later reports was put there by the
  // toggles.
  static nlohmann::json Image(const std::string& name) { return {{"name", name}, {"behaviours", {{{"type", "UIImage"}}}}}; }
  static nlohmann::json Toggles() {
    return {{"name", "Options"},
            {"behaviours",
             {{{"type", "AudioControls"},
               {"_soundImage", "Options/Sound"},
               {"_soundEnabled", "ui/sound_on"},
               {"_soundDisabled", "ui/sound_off"},
               {"_musicImage", "Options/Music"},
               {"_musicEnabled", "ui/music_on"},
               {"_musicDisabled", "ui/music_off"}}}},
            {"children", {Image("Sound"), Image("Music")}}};
  }

  std::string Shown(const std::string& image) const {
    const Sprite* sprite = Find("Options/" + image).GetBehaviour<UIImage>()->GetSprite();
    return sprite ? sprite->id : "nothing";
  }
  AudioControls& Controls() const { return *Find("Options").GetBehaviour<AudioControls>(); }
};

TEST_F(AudioControlsTest, PicturesFollowTheStoredChoicesAndEachButtonFlipsItsOwn) {
  // Only the sound choice is stored. Music has no stored value, so the picture expected for it
  // below also shows that it defaults to on.
  SettingsStore::SetInt("PlaySFX", 0);
  WriteScene("Options", {Controller(), Toggles()});
  Load("Options");
  Step();
  EXPECT_EQ(Shown("Sound"), "ui/sound_off");
  EXPECT_EQ(Shown("Music"), "ui/music_on");

  Controls().MusicButton();
  EXPECT_EQ(Shown("Music"), "ui/music_off");
  EXPECT_EQ(Shown("Sound"), "ui/sound_off");
  EXPECT_FALSE(MusicController::PlayMusic());
  EXPECT_EQ(SettingsStore::GetInt("PlayMusic", -1), 0);
  // Switching music off must stop the track, not just change the picture and the setting.
  EXPECT_EQ(PlayingTracks(), std::vector<int>{});

  Controls().SoundButton();
  EXPECT_EQ(Shown("Sound"), "ui/sound_on");
  EXPECT_TRUE(MusicController::PlaySFX());
  EXPECT_EQ(SettingsStore::GetInt("PlaySFX", -1), 1);

  Controls().MusicButton();
  EXPECT_EQ(Shown("Music"), "ui/music_on");
  EXPECT_EQ(PlayingTracks(), std::vector<int>{0});
  // No click from either button: only the track started and stopped.
  for (const AudioEvent& event : _device.History()) EXPECT_EQ(event.clip, TrackClip(0));
}

TEST_F(AudioControlsTest, WithoutAControllerBothShowOffAndStayOff) {
  WriteScene("Options", {Toggles()});
  Load("Options");
  Step();
  EXPECT_EQ(Shown("Sound"), "ui/sound_off");
  EXPECT_EQ(Shown("Music"), "ui/music_off");
  Controls().MusicButton();
  Controls().SoundButton();
  EXPECT_EQ(Shown("Sound"), "ui/sound_off");
  EXPECT_EQ(Shown("Music"), "ui/music_off");
  // A press without a controller must not leave a stored choice behind for later scenes to pick
  // up.
  EXPECT_FALSE(SettingsStore::HasKey("PlayMusic"));
}

TEST_F(AudioControlsTest, ButtonsAreOperationsTheSceneCanBindByName) {
  WriteScene("Options", {Controller(), Toggles()});
  Load("Options");
  Step();
  // The operation is sent by its name as text, so renaming the method without its registration
  // would show up here.
  EXPECT_EQ(Find("Options").SendMessage("SoundButton"), 1);
  EXPECT_FALSE(MusicController::PlaySFX());
  EXPECT_EQ(Find("Options").SendMessage("MusicButton"), 1);
  EXPECT_FALSE(MusicController::PlayMusic());
}

}  // namespace
}  // namespace tw::game
