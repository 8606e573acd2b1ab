// The sheets a shipped scene says it uses cover every sheet it draws: each scene of the build
// order left to itself, and every script played on it, drawn frame by frame into a device that
// notes each sprite whose page was not named for the scene on show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/runtime_assets.h"
#include "engine/anim/animation_data.h"
#include "engine/audio/audio_clip_catalog.h"
#include "engine/automation/headless_runner.h"
#include "engine/automation/input_script.h"
#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/data_catalog.h"
#include "engine/data/level_data.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/font_catalog.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Draws nothing; notes each sprite drawn from a page the scene on show did not name.
class CoverageDevice final : public RenderDevice {
 public:
  void UseSheets(const std::vector<const SpriteSheet*>& sheets) override {
    _named.clear();
    for (const SpriteSheet* sheet : sheets) _named.insert(sheet);
    told.insert(Application::ActiveSceneName());
  }
  void Present(const DrawList& frame) override {
    for (const DrawItem& item : frame.Items()) {
      if (!item.sprite || !item.sprite->sheet) continue;
      ++spritesDrawn;
      if (!_named.count(item.sprite->sheet)) {
        missed.insert(Application::ActiveSceneName() + ": sprite '" + item.sprite->id + "' of sheet '" +
                      item.sprite->sheet->id + "'");
      }
    }
  }
  std::string SavePng(const fs::path&) override { return {}; }

  std::set<std::string> told;    // scenes
  std::set<std::string> missed;  // what each scene drew from a page it did not name
  int spritesDrawn = 0;

 private:
  std::set<const SpriteSheet*> _named;
};

// A shipped scene left alone ("idle Menu"), or a script of the script tests.
struct SheetRun {
  std::string name;
  std::string scene;  // the scene to start; empty: the first of the build order
  fs::path script;    // empty: no input
};

std::vector<SheetRun> Runs() {
  std::vector<SheetRun> runs;
  std::ifstream build(fs::path(TIDEWATCH_SHIPPED_DATA_DIR) / "build.json");
  const nlohmann::json order = nlohmann::json::parse(build);
  for (const auto& scene : order["scenes"]) runs.push_back({"idle_" + scene.get<std::string>(), scene, {}});
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(TIDEWATCH_SCRIPTS_DIR)) {
    if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  for (const fs::path& script : scripts) runs.push_back({script.stem().string(), "", script});
  return runs;
}

class ShippedSheetsTest : public testing::EngineTest, public ::testing::WithParamInterface<SheetRun> {};

TEST_P(ShippedSheetsTest, EverySheetDrawnWasNamedForTheSceneOnShow) {
  const SheetRun& run = GetParam();
  game::RegisterGameTypes();
  DataErrors assetErrors;
  LoadAudioClips(TIDEWATCH_ASSET_DIR, assetErrors);
  LoadSpriteAtlases(TIDEWATCH_ASSET_DIR, assetErrors);
  LoadFontCatalog(TIDEWATCH_ASSET_DIR, assetErrors);
  LoadMoreAssets(TIDEWATCH_TEST_ASSET_DIR, assetErrors);  // as the script tests run: --assets
  ASSERT_TRUE(assetErrors.empty()) << assetErrors.front().Format();

  // The script's header, as the script tests read it.
  HeadlessRunner::Options options;
  options.dt = 0.02;
  options.maxSeconds = 6;
  std::string scene = run.scene;
  DataCatalog catalog;
  catalog.AddRoot(TIDEWATCH_SHIPPED_DATA_DIR);
  if (!run.script.empty()) {
    std::ifstream in(run.script);
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line) && line.starts_with("# ") && line.find(':') != std::string::npos;) {
      const std::string key = line.substr(2, line.find(':') - 2);
      std::string value = line.substr(line.find(':') + 1);
      value.erase(0, value.find_first_not_of(' '));
      if (key == "program") GTEST_SKIP() << "runs the fixture program, not the game";
      if (key == "scene") scene = value;
      if (key == "dt") options.dt = std::stod(value);
      if (key == "data") catalog.AddRoot(fs::path(TIDEWATCH_SHIPPED_DATA_DIR) / ".." / value);
      if (key == "seed") Random::Seed(std::stoull(value));
      if (key == "settings" && value.starts_with("file ")) {
        const fs::path copy = _dir / "settings.json";
        fs::copy_file(fs::path(TIDEWATCH_SHIPPED_DATA_DIR) / ".." / value.substr(5), copy);
        SettingsStore::Open(copy);
      }
    }
    ScriptParseResult parsed = ParseInputScript(text.str(), run.script.string());
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    options.script = std::move(parsed.commands);
    options.scriptName = run.script.string();
    options.hasScript = true;
    options.maxSeconds.reset();
  }
  LevelData data(std::move(catalog));
  UseAnimationData(data.Catalog());
  Screen::SetSize(1280, 720);

  CoverageDevice device;
  RenderSystem::SetDevice(&device);
  // Screenshots draw the same frames; this device stands in for the off-screen renderer.
  HeadlessRunner::SetOffscreenRenderer([](int, int, std::string&) { return std::make_unique<CoverageDevice>(); });
  int exitCode = 1;
  {
    Scene live;
    Application::Attach(&live, &data);
    live.System<RenderSystem>();
    HeadlessRunner runner(live, nullptr, std::move(options));
    if (scene.empty()) scene = Application::BuildOrder().front();
    ASSERT_TRUE(Application::LoadScene(scene)) << LogText();
    exitCode = runner.Run();
    Application::Attach(nullptr, nullptr);
  }
  HeadlessRunner::SetOffscreenRenderer(nullptr);
  RenderSystem::SetDevice(nullptr);

  // The run went as its script expects, so what it drew is what a player would see there.
  EXPECT_EQ(exitCode, 0) << LogText();
  EXPECT_GT(device.spritesDrawn, 0);
  EXPECT_TRUE(device.told.count(scene));
  std::string missed;
  for (const std::string& line : device.missed) missed += "\n  " + line;
  EXPECT_TRUE(device.missed.empty()) << "drawn from pages the scene did not name:" << missed;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedSheetsTest, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<SheetRun>& info) { return info.param.name; });

}  // namespace
}  // namespace tw
