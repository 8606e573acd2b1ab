// The first frame of every scene the whole path shows is drawn after the scene's behaviours have
// set it up: a level is behind its curtain with its starting money, the main menu's buttons wait
// for their entrance, the level select shows its story at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animation_data.h"
#include "engine/audio/audio_clip_catalog.h"
#include "engine/automation/headless_runner.h"
#include "engine/automation/input_script.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/data_catalog.h"
#include "engine/data/level_data.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/font_catalog.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// What one presented frame showed: its sprites' ids and its texts.
struct Shown {
  std::string scene;
  std::uint64_t loadTick = 0;  // the tick in which the scene was loaded
  std::uint64_t tick = 0;      // the tick that presented it
  std::vector<std::string> sprites;
  std::vector<std::string> texts;

  bool HasSprite(const std::string& id) const { return std::find(sprites.begin(), sprites.end(), id) != sprites.end(); }
  bool HasText(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
};

// Keeps the first frame presented after each scene load.
class FirstFrameDevice final : public RenderDevice {
 public:
  // The listener in the test calls this on every load. A second load before any frame is presented
  // replaces the first, so a scene that was never drawn leaves no record.
  void SceneLoaded(const std::string& scene) {
    _pending = true;
    _scene = scene;
    _loadTick = Time::TickNumber();
  }
  void Present(const DrawList& frame) override {
    // Frames after the first one of a scene are dropped here, so firsts gains at most one entry
    // per SceneLoaded call.
    if (!_pending) return;
    _pending = false;
    Shown shown{_scene, _loadTick, Time::TickNumber(), {}, {}};
    // One draw item may add a sprite id, a text, both or neither. The sprite pointer can be null,
    // so it is tested before its id is read, and empty texts are left out.
    for (const DrawItem& item : frame.Items()) {
      if (item.sprite) shown.sprites.push_back(item.sprite->id);
      if (!item.text.empty()) shown.texts.push_back(item.text);
    }
    firsts.push_back(std::move(shown));
  }
  std::string SavePng(const fs::path&) override { return {}; }

  std::vector<Shown> firsts;

 private:
  bool _pending = false;
  std::string _scene;
  std::uint64_t _loadTick = 0;
};

class FirstFrame : public testing::EngineTest {};

TEST_F(FirstFrame, OfEverySceneOnTheWholePathIsDrawnAfterItsSetUp) {
  game::RegisterGameTypes();
  DataErrors assetErrors;
  LoadAudioClips(TIDEWATCH_ASSET_DIR, assetErrors);
  LoadSpriteAtlases(TIDEWATCH_ASSET_DIR, assetErrors);
  LoadFontCatalog(TIDEWATCH_ASSET_DIR, assetErrors);
  // The three loaders share one error list, so this single check covers them all, and front() is
  // reached only when the list has an entry.
  ASSERT_TRUE(assetErrors.empty()) << assetErrors.front().Format();

  const fs::path script = fs::path(TIDEWATCH_SCRIPTS_DIR) / "full_path.txt";
  std::stringstream text;
  text << std::ifstream(script).rdbuf();
  ScriptParseResult parsed = ParseInputScript(text.str(), script.string());
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  HeadlessRunner::Options options;
  options.dt = 0.02;
  options.script = std::move(parsed.commands);
  options.scriptName = script.string();
  options.hasScript = true;

  DataCatalog catalog;
  catalog.AddRoot(TIDEWATCH_SHIPPED_DATA_DIR);
  LevelData data(std::move(catalog));
  // The catalog was moved into data on the line before, so it has to be reached through data from
  // here on.
  UseAnimationData(data.Catalog());
  Screen::SetSize(1280, 720);

  FirstFrameDevice device;
  // Registered before LoadScene("Menu") below, so that the opening scene is recorded like the
  // later ones.
  Application::AddSceneLoadedListener([&device](const std::string& scene) { device.SceneLoaded(scene); });
  RenderSystem::SetDevice(&device);
  // Declared outside the block because it is checked after the scene and the runner are gone; it
  // starts as a failure until Run() gives the real code.
  int exitCode = 1;
  {
    Scene live;
    Application::Attach(&live, &data);
    live.System<RenderSystem>();
    HeadlessRunner runner(live, nullptr, std::move(options));
    ASSERT_TRUE(Application::LoadScene("Menu")) << LogText();
    exitCode = runner.Run();
    // Detached while live still exists. The scene ends with the block, and only then is the device
    // taken away, so the render system has its device for as long as the scene lives.
    Application::Attach(nullptr, nullptr);
  }
  RenderSystem::SetDevice(nullptr);
  EXPECT_EQ(exitCode, 0) << LogText();

  std::vector<std::string> order;
  for (const Shown& shown : device.firsts) {
    order.push_back(shown.scene);
    // Strictly later: a scene loaded in tick 40 must have its first frame in tick 41 or after. A
    // frame in tick 40 itself would fail.
    EXPECT_GT(shown.tick, shown.loadTick) << shown.scene
                                          << ": drawn in the tick that loaded it, before its first-tick calls";
    if (shown.scene == "Menu") {
      EXPECT_FALSE(shown.HasSprite("shared/menu_button")) << "the main menu's buttons flash before their entrance";
    }
    // The scene was pushed to order just above, so a size of 2 means the first visit to the level
    // select. The second visit comes with size 4 and is not asked to show the story.
    if (shown.scene == "LevelSelect" && order.size() == 2) {
      EXPECT_TRUE(shown.HasSprite("wiki/story_1")) << "the story comes a frame after the level select";
    }
    if (shown.scene == "Level1") {
      EXPECT_TRUE(shown.HasSprite("curtain/transition_left")) << "the level shows before its curtain";
      // HasText compares whole texts, so a label reading "100" does not count as "0".
      EXPECT_FALSE(shown.HasText("0")) << "the money shows before the level has set it";
    }
  }
  // This also proves that each scene on the path was presented at least once, since a scene
  // without a frame would be missing from the list.
  EXPECT_EQ(order, (std::vector<std::string>{"Menu", "LevelSelect", "Level1", "LevelSelect", "Menu", "Options"}));
}

}  // namespace
}  // namespace tw
