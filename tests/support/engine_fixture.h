#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/data/level_data.h"
#include "engine/input/input.h"

namespace tw::testing {

// Writes a whole file, making the folders it needs.
void WriteFile(const std::filesystem::path& file, std::string_view text);

// What each test of the engine and the game starts from: a program as fresh as at its start
// (every static reset, the engine's behaviour types registered), log lines kept instead of
// echoed, a data folder of its own that goes at the end, and at most one live scene whose input
// is `_input`. A test adds its own types and assets after SetUp.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file under `_dir`, making its folders; returns where it went.
  std::filesystem::path Write(const std::string& relative, std::string_view text) const;
  // scenes/NAME.json holding the entities, an array in the scene file's form.
  void WriteScene(const std::string& name, const nlohmann::json& entities) const;

  // The level data over `_dir`, read on first use, so write the files first.
  LevelData& Data();
  // The test's live scene, made on first use, its input phase reading `_input`.
  Scene& LiveScene();
  // Loads a scene of the data as the application does, into the live scene; throws with the
  // errors logged when it does not load.
  Scene& Load(const std::string& name);
  // The live scene, the level data and the application's hold on them go, in that order, so a
  // test can load again from files it has changed.
  void DropScene();

  Entity& Find(std::string_view path) const;
  template <class T> T& Get(std::string_view path) const {
    T* behaviour = Find(path).GetBehaviour<T>();
    if (!behaviour) throw std::runtime_error(std::string(path) + " has no " + std::string(T::TypeName));
    return *behaviour;
  }

  bool Logged(std::string_view line) const;      // some line of any level is exactly this
  bool LoggedPart(std::string_view part) const;  // some line of any level contains this
  std::string LogText() const;                   // every line, for a failure's message

  std::filesystem::path _dir;
  std::unique_ptr<LevelData> _data;
  std::unique_ptr<Scene> _scene;
  InputFrame _input;
  std::vector<std::string> _log;     // every log line, in order
  std::vector<std::string> _lines;   // the normal ones
  std::vector<std::string> _errors;  // the errors
};

}  // namespace tw::testing
