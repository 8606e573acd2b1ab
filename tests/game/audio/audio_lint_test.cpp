/*
 * Checks that the audio lint names each gap in a scene's audio set-up by file, entity, behaviour
 * and field. Scenes are written as JSON and loaded through Data(), and the resulting template goes
 * to LintAudio(), which appends to the same error list. One test breaks a complete controller in
 * one way at a time, and the other leaves a toggle behaviour half filled in.
 */
#include "game/audio/audio_lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/audio_scene_fixture.h"

namespace tw::game {
namespace {

using AudioLintTest = AudioSceneTest;

struct Expected {
  std::string entityPath;
  std::string behaviour;
  std::string field;
  std::string message;  // a part of it
};

// `edit` changes the controller behaviour's JSON before the scene is written. It is empty for the
// complete controller, which must give no errors.
struct LintCase {
  std::string title;
  std::function<void(nlohmann::json&)> edit;
  std::vector<Expected> expected;
};

TEST_F(AudioLintTest, EachGapInAControllerIsNamedWithItsFileEntityAndField) {
  // Each edit touches one field and expects one error, so a gap must not set off complaints about
  // other fields. Erasing entry 5 of the music, for example, leaves five tracks, and the message
  // must say "got 5".
  const std::vector<LintCase> cases = {
      {"complete", {}, {}},
      {"too few tracks",
       [](nlohmann::json& b) { b["_music"].erase(5); },
       {{"Audio", "MusicController", "_music",
         "expected at least 6 entries (0 level, 1 menu, 2 level passed, 3 level lost, 4 boss, 5 story), got 5"}}},
      {"too few sounds",
       [](nlohmann::json& b) { b["_sounds"] = nlohmann::json::array({"Audio/Sound0"}); },
       {{"Audio", "MusicController", "_sounds", "expected at least 8 entries"}}},
      {"too few effects",
       [](nlohmann::json& b) { b["_effects"] = nlohmann::json::array(); },
       {{"Audio", "MusicController", "_effects", "expected at least 4 clips"}}},
      {"a track not set",
       [](nlohmann::json& b) { b["_music"][2] = nullptr; },
       {{"Audio", "MusicController", "_music",
         "entry 2: expected the path of an entity with an AudioSource (level passed), got none"}}},
      {"an effect not set",
       [](nlohmann::json& b) { b["_effects"][3] = nullptr; },
       {{"Audio", "MusicController", "_effects", "entry 3: expected a sound clip id (hatch lands), got none"}}},
      {"no electric noise",
       [](nlohmann::json& b) { b.erase("_electricNoise"); },
       {{"Audio", "MusicController", "_electricNoise",
         "expected the path of an entity with an AudioSource (the tesla towers' noise)"}}},
      {"a noise that does not loop",
       [](nlohmann::json& b) { b["_solarNoise"] = "Audio/Sound1"; },
       {{"Audio", "MusicController", "_solarNoise",
         "expected a looping AudioSource (set _loop to true on 'Audio/Sound1')"}}},
      {"a source outside the surviving tree",
       [](nlohmann::json& b) { b["_sounds"][7] = "Stray"; },
       {{"Audio", "MusicController", "_sounds", "entry 7: 'Stray' is outside 'Audio', the tree that survives scene loads"}}},
  };
  for (const LintCase& test : cases) {
    SCOPED_TRACE(test.title);
    // Every case rewrites the same Level.json, so the data kept from the previous case is dropped
    // before Data() is used again.
    _data.reset();
    // Stray is a root entity outside the controller's tree. It is present in every case but is an
    // error only when the controller refers to it.
    WriteScene("Level", {Controller(test.edit), Source("Stray", SoundClip(7), false)});
    DataErrors errors;
    const Template* scene = Data().FindScene("Level", errors);
    ASSERT_NE(scene, nullptr);
    // The scene must load without errors, so that those counted below come from the lint alone.
    ASSERT_TRUE(errors.empty()) << errors.front().Format();
    LintAudio(*scene, true, errors);
    // Stops the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(errors.size(), test.expected.size()) << (errors.empty() ? "no errors" : errors.front().Format());
    for (std::size_t i = 0; i < errors.size(); ++i) {
      EXPECT_EQ(errors[i].file, (_dir / "scenes" / "Level.json").string());
      EXPECT_EQ(errors[i].entityPath, test.expected[i].entityPath);
      EXPECT_EQ(errors[i].behaviour, test.expected[i].behaviour);
      EXPECT_EQ(errors[i].field, test.expected[i].field);
      EXPECT_NE(errors[i].message.find(test.expected[i].message), std::string::npos) << errors[i].message;
    }
  }
}

TEST_F(AudioLintTest, ToggleButtonsNeedBothImagesAndAllFourPictures) {
  // Two of the six fields are set, one for sound and one for music, so exactly the other four must
  // be reported.
  WriteScene(
      "Options",
      {{{"name", "UI"},
        {"children",
         {{{"name", "Toggles"},
           {"behaviours",
            {{{"type", "AudioControls"}, {"_soundEnabled", "ui/sound_on"}, {"_musicDisabled", "ui/music_off"}}}}}}}}});
  DataErrors errors;
  const Template* scene = Data().FindScene("Options", errors);
  ASSERT_NE(scene, nullptr);
  LintAudio(*scene, true, errors);
  std::vector<std::string> fields;
  for (const DataError& error : errors) {
    EXPECT_EQ(error.entityPath, "UI/Toggles");
    EXPECT_EQ(error.behaviour, "AudioControls");
    fields.push_back(error.field);
  }
  // The order counts as well: both sound fields come before the music ones.
  EXPECT_EQ(fields, (std::vector<std::string>{"_soundImage", "_soundDisabled", "_musicImage", "_musicEnabled"}));
}

}  // namespace
}  // namespace tw::game
