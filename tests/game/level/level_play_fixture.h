#pragma once

// A small level on disk, loaded the way the game loads one: a controller, a resource bar, a base,
// a wave counter with one wave of one still fish on a route, three tiles, the two menus, a music
// controller whose sounds the recording device hears, and the front end's level manager and
// transition. Shared by the level-play tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_set.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "engine/core/field_resolver.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/level_data.h"
#include "engine/engine_types.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/font.h"
#include "game/frontend/transition.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"
#include "support/stub_assets.h"

namespace tw::game::testing {

namespace fs = std::filesystem;
using nlohmann::json;
using tw::testing::AddAnimationSet;
using tw::testing::AddClip;
using tw::testing::AddFont;
using tw::testing::AddSprite;
using tw::testing::EngineTest;

// The level's entities, as a level designer would write them. `controller` is merged into the
// GridUI's fields, so a test can change or drop one.
inline json LevelEntities(const json& popCap, int baseHealth = 10) {
  json sounds = json::array(), music = json::array(), sources = json::array();
  for (int i = 0; i < 6; ++i) {
    music.push_back("Music/M" + std::to_string(i));
    sources.push_back(
        {{"name", "M" + std::to_string(i)},
         {"behaviours", {{{"type", "AudioSource"}, {"_clip", "music/m" + std::to_string(i)}, {"_loop", true}}}}});
  }
  for (int i = 0; i < 8; ++i) {
    sounds.push_back("Music/S" + std::to_string(i));
    sources.push_back({{"name", "S" + std::to_string(i)},
                       {"behaviours", {{{"type", "AudioSource"}, {"_clip", "sfx/s" + std::to_string(i)}}}}});
  }
  auto panel = [](const char* name) { return json{{"name", name}}; };
  auto image = [](const char* name) {
    return json{{"name", name}, {"behaviours", {{{"type", "UIRect"}}, {{"type", "UIImage"}}}}};
  };
  auto display = [](const char* name) {
    return json{{"name", name},
                {"children",
                 {{{"name", "Text"}, {"behaviours", {{{"type", "UIRect"}}, {{"type", "UILabel"}, {"_font", "sans"}}}}}}}};
  };
  auto tile = [](const char* name, float x) {
    return json{{"name", name},
                {"position", {x, 0}},
                {"behaviours",
                 {{{"type", "BoxTrigger"}},
                  {{"type", "Animator"}, {"enabled", false}, {"_controller", "tile"}},
                  {{"type", "Grid"}}}}};
  };
  return json::array({
      {{"name", "Camera"}, {"behaviours", {{{"type", "Camera"}}}}},
      {{"name", "Music"},
       {"behaviours", {{{"type", "MusicController"}, {"_music", music}, {"_sounds", sounds}}}},
       {"children", sources}},
      {{"name", "Levels"}, {"behaviours", {{{"type", "LevelManager"}, {"_sceneNames", {"Level1", "Level2"}}}}}},
      {{"name", "Cover"},
       {"behaviours", {{{"type", "Transition"}, {"_partsOfTransition", {"Cover/Curtain"}}}}},
       {"children", {panel("Curtain")}}},
      {{"name", "Banners"},
       {"behaviours",
        {{{"type", "HelpBanners"},
          {"_buildBanner", "Banners/Build"},
          {"_wavesBanner", "Banners/Waves"},
          {"_pairHint", "Banners/Pair"}}}},
       {"children",
        {{{"name", "Build"}, {"active", false}},
         {{"name", "Waves"}, {"active", false}},
         {{"name", "Pair"}, {"active", false}}}}},
      {{"name", "Waves"},
       {"behaviours", {{{"type", "WaveCounter"}, {"_routes", {"Route"}}}, {{"type", "Wave"}, {"_enemies", {"Fish"}}}}}},
      {{"name", "Route"},
       {"behaviours", {{{"type", "Route"}, {"_waypoints", {"Route/Spawn", "Route/End"}}}}},
       {"children", {{{"name", "Spawn"}, {"position", {-8, 0}}}, {{"name", "End"}, {"position", {10, 0}}}}}},
      {{"name", "Controller"},
       {"behaviours",
        {{{"type", "GridUI"},
          {"_popCap", popCap},
          {"_smokeEffectPrefab", "Smoke"},
          {"_pauseMenu", "UI/PauseMenu"},
          {"_gameOverDisplay", "UI/Lost"},
          {"_levelPassDisplay", "UI/Passed"},
          {"_buildMenuObject", "UI/BuildPanel"},
          {"_sellMenuObject", "UI/SellPanel"},
          {"_wikiScreen", "UI/Wiki"},
          {"_transition", "Cover"},
          {"_pauseSprite", "ui/pause"},
          {"_playSprite", "ui/play"},
          {"_pausePlayGO", "UI/PausePlay"},
          {"_pausePlayGlowGO", "UI/Glow"},
          {"_speed1Sprite", "ui/speed1"},
          {"_speed2Sprite", "ui/speed2"},
          {"_speedyGO", "UI/Speed"}}}}},
      {{"name", "UI"},
       {"children",
        {image("PausePlay"),
         panel("Glow"),
         image("Speed"),
         panel("PauseMenu"),
         panel("Wiki"),
         panel("Lost"),
         panel("Passed"),
         {{"name", "BuildPanel"}, {"behaviours", {{{"type", "BuildMenu"}}}}},
         {{"name", "SellPanel"}, {"behaviours", {{{"type", "DeleteMenu"}}}}},
         {{"name", "Bar"},
          {"behaviours",
           {{{"type", "BarPanel"},
             {"_moneyDisplay", "UI/Bar/Money"},
             {"_moneyText", "UI/Bar/Money/Text"},
             {"_healthDisplay", "UI/Bar/Health"},
             {"_healthText", "UI/Bar/Health/Text"},
             {"_animationTime", 1}}}},
          {"children", {display("Money"), display("Health")}}}}}},
      {{"name", "Base"},
       {"position", {8, 0}},
       {"behaviours",
        {{{"type", "CircleTrigger"}},
         {{"type", "Animator"}, {"_controller", "base"}},
         {{"type", "Base"}, {"_health", baseHealth}}}},
       {"children", {{{"name", "Wreck"}, {"active", false}}}}},
      tile("TileLeft", -2),
      tile("TileRight", 3),
      tile("TilePartner", 5),
  });
}

// The GridUI's entry of LevelEntities.
inline json& ControllerOf(json& entities) {
  for (json& entity : entities) {
    if (entity["name"] == "Controller") return entity["behaviours"][0];
  }
  throw std::logic_error("the level has no Controller");
}

class LevelPlayTest : public EngineTest {
 protected:
  static constexpr double Dt = 0.02;

  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameTypes();
    Audio::SetDevice(&_audio);
    _audio.SetListener([this](const AudioEvent& event) {
      if (event.kind == AudioEvent::Kind::Start) _heard.push_back(event.clip);
    });
    AddAssets();
    fs::create_directories(_dir / "scenes");
    // The menus a level leaves for are in the build order; a test that goes there writes them.
    Write("build.json", R"({"scenes": ["Level1", "Level2", "Menu", "LevelSelect"]})");
    Write("templates/Smoke.json", R"({"name": "Smoke", "behaviours": [{"type": "Smoke"}]})");
    // Still at its spawn point: the level tests only need the first wave to have begun.
    Write(
        "templates/Fish.json",
        R"({"name": "Fish", "tag": "Enemy", "behaviours": [{"type": "CircleTrigger", "_radius": 0.25}, {"type": "Enemy"}]})");
  }

  // Writes the scene and loads it as the game does, from data read afresh; the first tick has
  // not run yet.
  void Load(const json& entities, const std::string& name = "Level1") {
    WriteScene(name, entities);
    DropScene();
    Application::Attach(&LiveScene(), &Data());
    ASSERT_TRUE(Application::LoadScene(name)) << Joined(_errors);
  }

  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      _scene->Tick(Dt);
      Audio::Update(Time::UnscaledDelta());
      _frame.focusLost = false;
    }
  }

  // A finger down at a world point for one tick, then up for one.
  void TapAt(Vec2 world) {
    _frame.pointerScreen = Camera::WorldToScreen(*_scene, world);
    _frame.pointerHeld = true;
    Tick();
    _frame.pointerHeld = false;
    Tick();
  }

  // The player taps the cover away, as its control would be clicked.
  void DismissTransition() {
    _frame.pointerScreen = {0, 0};
    _frame.pointerHeld = true;
    Tick();
    _frame.pointerHeld = false;
    Entity* cover = _scene->Find("Cover");
    ASSERT_NE(cover, nullptr);
    cover->GetBehaviour<Transition>()->Close();
    for (int i = 0; i < 10 && !Transition::IsClosed(); ++i) Tick();
    ASSERT_TRUE(Transition::IsClosed());
  }

  Entity* Find(const char* path) const {
    Entity* entity = _scene->Find(path);
    EXPECT_NE(entity, nullptr) << path;
    return entity;
  }

  bool Shown(const char* path) const {
    Entity* entity = Find(path);
    return entity && entity->ActiveSelf();
  }

  // A field of the first behaviour of that type on the entity, as the trace would show it.
  template <class T> json FieldOf(const char* path, const char* field) const {
    Entity* entity = Find(path);
    T* behaviour = entity ? entity->GetBehaviour<T>() : nullptr;
    if (!behaviour) return json();
    return behaviour->Type().FindField(field)->dump(*behaviour);
  }

  // Sets a field of the first behaviour of that type on the entity through its description, as
  // the running game would: run-time state, such as how far along its route a fish already is,
  // is refused in level data, so a test that starts mid-game sets it here, before the first tick.
  template <class T> void SetState(const char* path, const char* field, const json& value) {
    struct NoReferences final : FieldResolver {
      Entity* ResolveEntity(std::string_view, std::string& error) override { return error = "no references here", nullptr; }
      const Template* ResolveTemplate(std::string_view, std::string& error) override {
        return error = "no references here", nullptr;
      }
    } resolver;
    T* behaviour = BehaviourOf<T>(path);
    ASSERT_NE(behaviour, nullptr) << path;
    std::string error;
    ASSERT_TRUE(behaviour->Type().FindField(field)->read(*behaviour, value, resolver, error)) << error;
  }

  template <class T> T* BehaviourOf(const char* path) const {
    Entity* entity = Find(path);
    return entity ? entity->GetBehaviour<T>() : nullptr;
  }

  // The clip ids under `prefix` that started since they were last asked for, in order.
  std::vector<std::string> Started(const std::string& prefix) {
    std::vector<std::string> clips;
    std::erase_if(_heard, [&](const std::string& clip) {
      if (clip.rfind(prefix, 0) != 0) return false;
      clips.push_back(clip);
      return true;
    });
    return clips;
  }

  // Normal lines only, so a test can clear _lines and look for the next one.
  bool Logged(const std::string& line) const { return std::find(_lines.begin(), _lines.end(), line) != _lines.end(); }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
  }

  InputFrame& _frame = _input;  // the level tests' name for the input
  RecordingAudioDevice _audio;
  std::vector<std::string> _heard;

 private:
  static void AddAssets() {
    for (const char* id : {"ui/pause", "ui/play", "ui/speed1", "ui/speed2"}) AddSprite(id);
    for (int i = 0; i < 8; ++i) {
      AddClip("music/m" + std::to_string(i));
      AddClip("sfx/s" + std::to_string(i));
    }
    AddFont("sans");
    AddAnimationSet("tile");
    AddAnimationSet("base", {AnimationParameter{"Health", ParameterKind::Int, 10}});
  }
};

}  // namespace tw::game::testing
