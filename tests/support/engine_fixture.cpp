#include "support/engine_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/data/data_catalog.h"
#include "engine/engine_types.h"

namespace tw::testing {

namespace fs = std::filesystem;

void WriteFile(const fs::path& file, std::string_view text) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void EngineTest::SetUp() {
  // Also a fresh start for a test that runs TearDown and SetUp again between cases.
  _log.clear();
  _lines.clear();
  _errors.clear();
  _input = InputFrame{};
  StaticState::ResetAll();
  RegisterEngineTypes();
  Log::SetEchoToStderr(false);
  Log::SetSink([this](LogLevel level, std::string_view line) {
    _log.emplace_back(line);
    (level == LogLevel::Error ? _errors : _lines).emplace_back(line);
  });
  // One folder per process and test, so parallel runs of the suite never share one.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "tidewatch-test-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name();
  std::replace(name.begin(), name.end(), '/', '_');
  _dir = fs::temp_directory_path() / name;
  fs::remove_all(_dir);
  fs::create_directories(_dir);
}

void EngineTest::TearDown() {
  DropScene();
  StaticState::ResetAll();
  fs::remove_all(_dir);
}

fs::path EngineTest::Write(const std::string& relative, std::string_view text) const {
  const fs::path file = _dir / relative;
  WriteFile(file, text);
  return file;
}

void EngineTest::WriteScene(const std::string& name, const nlohmann::json& entities) const {
  Write("scenes/" + name + ".json", nlohmann::json{{"entities", entities}}.dump(2));
}

LevelData& EngineTest::Data() {
  if (!_data) {
    _data = std::make_unique<LevelData>(DataCatalog({_dir}));
    // A test's scenes hold what the behaviour under test needs, not a whole lint-clean level; the
    // lint's tests call LintAll, which runs the rules all the same.
    _data->SetRulesAtLoad(false);
  }
  return *_data;
}

Scene& EngineTest::LiveScene() {
  if (!_scene) {
    _scene = std::make_unique<Scene>();
    _scene->SetInputPhase([this] { Input::BeginTick(_input); });
  }
  return *_scene;
}

Scene& EngineTest::Load(const std::string& name) {
  Application::Attach(&LiveScene(), &Data());
  if (!Application::LoadScene(name)) throw std::runtime_error("scene " + name + " did not load:" + LogText());
  return *_scene;
}

void EngineTest::DropScene() {
  // The scene goes before the data: dropping the level data frees every retired entity of the
  // pool, also those the scene has destroyed and not yet reclaimed.
  Application::Attach(nullptr, nullptr);
  _scene.reset();
  _data.reset();
}

Entity& EngineTest::Find(std::string_view path) const {
  Entity* entity = _scene ? _scene->Find(path) : nullptr;
  if (!entity) throw std::runtime_error("no entity " + std::string(path));
  return *entity;
}

bool EngineTest::Logged(std::string_view line) const { return std::find(_log.begin(), _log.end(), line) != _log.end(); }

bool EngineTest::LoggedPart(std::string_view part) const {
  return std::any_of(_log.begin(), _log.end(),
                     [part](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string EngineTest::LogText() const {
  std::string text;
  for (const std::string& line : _log) text += "\n  " + line;
  return text;
}

}  // namespace tw::testing
