/*
 * Gives front end tests a clean engine, a data folder of their own and one scene driven by hand. A
 * test writes its files, calls Load(), then alternates Step() with lookups through Find() and
 * Get(). Pointer input is shared through _input, which the scene's input phase reads on each tick,
 * and log lines are collected in _log for checks and error texts. Step(), Find() and Get() use the
 * scene without a check, so Load() has to come first.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/asset_library.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/data/data_catalog.h"
#include "engine/data/level_data.h"
#include "engine/engine_types.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "game/game_types.h"

namespace tw::game {

// The front end's tests write small scenes into a fresh data folder, load them as the game does
// and tick them with a pointer of their own.
class FrontendSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the registrations, the log sink and the sprites, so that each test sets these
    // up on fresh static state.
    StaticState::ResetAll();
    RegisterEngineTypes();
    RegisterGameTypes();
    Log::SetEchoToStderr(false);
    // The sink holds a pointer to this fixture, so it must not be called after the fixture is
    // gone. Each line is copied, since the view may not outlive the call.
    Log::SetSink([this](LogLevel, std::string_view line) { _log.emplace_back(line); });
    for (const char* id : {"front/level0", "front/level1", "front/level2", "front/pause0", "front/pause1", "front/pause2"}) {
      auto sprite = std::make_unique<Sprite>();
      sprite->id = id;
      sprite->width = sprite->height = 10;
      AssetLibrary<Sprite>::Add(id, std::move(sprite));
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) {
      // Names of parameterised tests contain '/', which would turn the folder name into nested
      // folders.
      if (c == '/') c = '-';
    }
    _dir = std::filesystem::temp_directory_path() / ("tidewatch-frontend-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir / "scenes");
    _input.pointerScreen = {640, 360};  // the middle of the default 1280 x 720 screen
  }

  void TearDown() override {
    // The scene goes first, while the level data attached along with it still exists.
    _scene.reset();
    _data.reset();
    StaticState::ResetAll();
    std::filesystem::remove_all(_dir);
  }

  // Makes no folders: the stream fails without a word if the parent is missing. SetUp() creates
  // only "scenes".
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(_dir / relative, std::ios::binary) << text;
  }
  void WriteScene(const std::string& name, const std::string& entities) {
    Write("scenes/" + name + ".json", R"({"entities": [)" + entities + "]}");
  }

  LevelData& Data() {
    // Built on first use, so a test can write its files before the catalog looks at the folder.
    // Resetting _data makes the next call start afresh.
    if (!_data) _data = std::make_unique<LevelData>(DataCatalog({_dir}));
    return *_data;
  }

  // Loads a scene as the application does, into the one live scene of the test.
  Scene& Load(const std::string& name) {
    // Later loads reuse the same Scene, so the input phase is set once. It reads _input when it
    // runs, not when it is set, and so sees changes made between ticks.
    if (!_scene) {
      _scene = std::make_unique<Scene>();
      _scene->SetInputPhase([this] { Input::BeginTick(_input); });
    }
    Application::Attach(_scene.get(), &Data());
    if (!Application::LoadScene(name)) throw std::runtime_error("scene " + name + " did not load: " + LogText());
    return *_scene;
  }

  // One tick of `realSeconds`, the pointer held down or not.
  void Step(double realSeconds = 0.02, bool held = false) {
    // Set before the tick, because the input phase runs from the scene. The pointer's position
    // stays as the test last left it.
    _input.pointerHeld = held;
    _scene->Tick(realSeconds);
  }

  Entity& Find(std::string_view path) const {
    Entity* entity = _scene->Find(path);
    // Throwing ends the test with the path in its message and lets callers use the reference
    // without a null check.
    if (!entity) throw std::runtime_error("no entity " + std::string(path));
    return *entity;
  }
  template <class T> T& Get(std::string_view path) const {
    T* behaviour = Find(path).GetBehaviour<T>();
    if (!behaviour) throw std::runtime_error(std::string(path) + " has no " + std::string(T::TypeName));
    return *behaviour;
  }

  static const Sprite* Picture(std::string_view id) { return AssetLibrary<Sprite>::Find(id); }

  // The whole line must match; LoggedPart() accepts a piece of one.
  bool Logged(std::string_view line) const {
    for (const std::string& logged : _log) {
      if (logged == line) return true;
    }
    return false;
  }
  bool LoggedPart(std::string_view part) const {
    for (const std::string& logged : _log) {
      if (logged.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string LogText() const {
    std::string text;
    for (const std::string& line : _log) text += "\n  " + line;
    return text;
  }

  std::filesystem::path _dir;
  std::unique_ptr<LevelData> _data;
  std::unique_ptr<Scene> _scene;
  InputFrame _input;
  std::vector<std::string> _log;
};

}  // namespace tw::game
