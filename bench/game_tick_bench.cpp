// The game's tick on its heaviest field: the endless level with a tower on every tile (all four
// kinds, every one upgraded) at triple speed, at wave 135 and with 100, 1,000 and 10,000 fish.
// The level is loaded from the shipped data and built the way a player builds it: taps on the
// tiles, the build and sell menus' operations.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_data.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip_catalog.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "engine/data/data_error.h"
#include "engine/data/level_data.h"
#include "engine/engine_types.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/font_catalog.h"
#include "game/enemies/endless_mix.h"
#include "game/enemies/enemy.h"
#include "game/enemies/wave_counter.h"
#include "game/game_types.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/grid/grid.h"
#include "game/level/grid_ui.h"
#include "game/shared/purse.h"

namespace {

namespace fs = std::filesystem;
using namespace tw;
using namespace tw::game;

constexpr double Dt = 1.0 / 60;

// A base that never falls, so the level never ends under the measurement, and the endless level
// beginning at `wave`, as a data folder laid over the shipped one.
fs::path Overlay(int wave) {
  const fs::path dir = fs::temp_directory_path() / ("tidewatch-tick-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "templates");
  nlohmann::ordered_json base = nlohmann::ordered_json::parse(std::ifstream(fs::path(TIDEWATCH_DATA_DIR) / "templates/"
                                                                                                           "Base.json"));
  std::function<void(nlohmann::ordered_json&)> harden = [&](nlohmann::ordered_json& node) {
    if (node.is_object()) {
      if (node.value("type", "") == "Base") node["_health"] = 1000000000;
      for (auto& [key, value] : node.items()) harden(value);
    } else if (node.is_array()) {
      for (auto& value : node) harden(value);
    }
  };
  harden(base);
  std::ofstream(dir / "templates/Base.json") << base.dump(1);
  if (wave > 0) {
    fs::create_directories(dir / "scenes");
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(std::ifstream(fs::path(TIDEWATCH_DATA_DIR) / "scenes/"
                                                                                                              "Endless."
                                                                                                              "json"));
    for (auto& entity : scene["entities"]) {
      if (!entity.contains("behaviours")) continue;
      for (auto& behaviour : entity["behaviours"]) {
        if (behaviour.value("type", "") == "WaveCounter") behaviour["_firstWave"] = wave;
      }
    }
    std::ofstream(dir / "scenes/Endless.json") << scene.dump(1);
  }
  return dir;
}

struct Level {
  std::unique_ptr<LevelData> data;
  std::unique_ptr<Scene> scene;
  RecordingAudioDevice audio;
  InputFrame frame;
  fs::path overlay;
  int towers = 0;  // upgraded through the sell menu
  int built = 0;   // tiles with a tower
  int tiles = 0;
  int kinds[6] = {};  // tiles by the kind of tower on them (TowerTypes)

  explicit Level(int wave) {
    StaticState::ResetAll();
    Log::SetEchoToStderr(false);
    RegisterEngineTypes();
    RegisterGameTypes();
    DataErrors errors;
    LoadAudioClips(TIDEWATCH_ASSET_DIR, errors);
    LoadSpriteAtlases(TIDEWATCH_ASSET_DIR, errors);
    LoadFontCatalog(TIDEWATCH_ASSET_DIR, errors);
    overlay = Overlay(wave);
    DataCatalog catalog;
    catalog.AddRoot(TIDEWATCH_DATA_DIR);
    catalog.AddRoot(overlay);
    data = std::make_unique<LevelData>(std::move(catalog));
    UseAnimationData(data->Catalog());
    Audio::SetDevice(&audio);
    Screen::SetSize(1920, 1080);
    scene = std::make_unique<Scene>();
    scene->SetInputPhase([this] { Input::BeginTick(frame); });
    Application::Attach(scene.get(), data.get());
    Application::LoadScene("Endless");
    Ticks(30);
    Purse::Earn(10000000);
    Tap({0, 0});  // the curtain goes
    Ticks(120);
    BuildEverywhere();
  }
  ~Level() {
    scene->SetInputPhase(nullptr);
    scene.reset();
    Application::Attach(nullptr, nullptr);
    data.reset();  // its prototypes live in the entity pool, which the reset clears
    Audio::SetDevice(nullptr);
    StaticState::ResetAll();
    std::error_code ec;
    fs::remove_all(overlay, ec);
  }

  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      scene->Tick(Dt);
      Audio::Update(Dt);
    }
  }
  void Tap(Vec2 world) {
    frame.pointerScreen = Camera::WorldToScreen(*scene, world);
    frame.pointerHeld = true;
    Ticks(1);
    frame.pointerHeld = false;
    Ticks(3);
  }
  template <class T> T* One() {
    const auto all = scene->FindBehaviours<T>(true);
    return all.empty() ? nullptr : all.front();
  }

  // Every tile: harpoon, hatch, tesla and laser pairs in turn (a laser where a free partner is),
  // then every tower upgraded through the sell menu.
  void BuildEverywhere() {
    BuildMenu* build = One<BuildMenu>();
    DeleteMenu* sell = One<DeleteMenu>();
    if (!build || !sell) return;
    int turn = 0;
    for (Grid* tile : scene->FindBehaviours<Grid>(true)) {
      if (tile->HasTower()) continue;
      const Vec2 at = tile->GetEntity()->WorldPosition().XY();
      Tap(at);
      switch (turn++ % 4) {
        case 0: build->BuildHarpoonTower(); break;
        case 1: build->BuildHatchTower(); break;
        case 2: build->BuildTeslaTower(); break;
        default:
          if (tile->IsPaired()) {
            build->BuildLaserTower();
            Ticks(2);
            for (Grid* partner : scene->FindBehaviours<Grid>(true)) {
              if (partner != tile && !partner->HasTower() && partner->IsAnimated()) {
                Tap(partner->GetEntity()->WorldPosition().XY());
                break;
              }
            }
          } else {
            build->BuildHarpoonTower();
          }
      }
      Ticks(3);
      // A kind the level's menu has no template for builds nothing: a harpoon tower there instead.
      if (!tile->HasTower()) {
        build->CleanUp();
        Ticks(3);
        Tap(at);
        build->BuildHarpoonTower();
        Ticks(3);
      }
    }
    for (Grid* tile : scene->FindBehaviours<Grid>(true)) {
      ++tiles;
      built += tile->HasTower() ? 1 : 0;
      kinds[static_cast<std::size_t>(tile->CurrenTowerType())] += 1;
      if (!tile->HasTower() || tile->IsUpgraded()) continue;
      Tap(tile->GetEntity()->WorldPosition().XY());
      sell->UpgradeTower();
      Ticks(3);
      ++towers;
    }
  }

  bool Loaded() { return One<GridUI>() && One<WaveCounter>() && towers > 0; }
  void StartWaves() {
    GridUI* level = One<GridUI>();
    level->PauseButton();  // play: the first wave goes
    level->SpeedButton();  // triple speed
  }
  int Fish() const { return static_cast<int>(scene->FindBehaviours<Enemy>().size()); }
};

// Wave index 135, counted from 0 as the composition counts ("ENDLESS : 136"): 152 fish.
constexpr int Wave135 = 135;
// About the ticks wave 135 takes to come out at triple speed: a fish every 0.5 s of game time,
// 0.05 s of game time a tick. Its ticks and no others: after it comes wave 136.
constexpr int Wave135Ticks = 1500;

// Wave 135 as it comes, from its first fish to its last, while they swim into the towers; the
// level begins there as a designer can begin it (the counter's `_firstWave`).
void BM_EndlessWave135(benchmark::State& state) {
  Level level(Wave135);
  WaveCounter* counter = level.One<WaveCounter>();
  if (!level.Loaded() || !counter) {
    state.SkipWithError("the endless level did not load, or no tower could be built on it");
    return;
  }
  level.StartWaves();
  level.Ticks(20);  // the first fish are on the route
  int fish = 0;
  for (auto _ : state) {
    level.Ticks(1);
    fish += level.Fish();
  }
  if (counter->CurrentCount() != Wave135) {
    static std::string message;
    message = "the measured ticks ran past wave 135 into wave " + std::to_string(counter->CurrentCount());
    state.SkipWithError(message.c_str());
    return;
  }
  state.counters["wave"] = counter->CurrentCount();
  state.counters["waveFish"] = EndlessMixOf(Wave135).Total();
  state.counters["fish/tick"] = benchmark::Counter(fish, benchmark::Counter::kAvgIterations);
  state.counters["towers"] = level.towers;
  state.counters["built"] = level.built;
  state.counters["tiles"] = level.tiles;
  state.counters["harpoon"] = level.kinds[static_cast<int>(TowerTypes::HarpoonTower)];
  state.counters["hatch"] = level.kinds[static_cast<int>(TowerTypes::HatchTower)];
  state.counters["laser"] = level.kinds[static_cast<int>(TowerTypes::LaserTower)];
  state.counters["tesla"] = level.kinds[static_cast<int>(TowerTypes::TeslaTower)];
  state.counters["timeScale"] = Time::Scale();
}
BENCHMARK(BM_EndlessWave135)->Iterations(Wave135Ticks)->Unit(benchmark::kMicrosecond);

// The same towers against a synthetic field: N fish of the wave's five kinds put on the routes at
// once, spread along them by swimming a few seconds apart, topped up as they die or arrive.
void BM_EndlessFishField(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Level level(0);
  if (!level.Loaded()) {
    state.SkipWithError("the endless level did not load, or no tower could be built on it");
    return;
  }
  WaveCounter* counter = level.One<WaveCounter>();
  std::vector<const Template*> kinds;
  for (int kind = 1; kind <= 4 && counter; ++kind) {
    if (const Template* source = counter->EndlessTemplate(kind).Get()) kinds.push_back(source);
  }
  if (kinds.empty()) {
    state.SkipWithError("the endless level has no fish templates");
    return;
  }
  GridUI* controller = level.One<GridUI>();
  controller->PauseButton();
  controller->SpeedButton();
  const auto topUp = [&] {
    for (int made = level.Fish(), i = 0; made < count; ++made, ++i) {
      Entity* fish = level.scene->Instantiate(*kinds[static_cast<std::size_t>(i) % kinds.size()]);
      if (Enemy* enemy = fish->GetBehaviour<Enemy>()) enemy->SetRoute(counter->Routes());
    }
  };
  // Spread them: a batch at a time, a second of swimming apart.
  for (int batch = 0; batch < 8; ++batch) {
    topUp();
    level.Ticks(20);
  }
  int fish = 0;
  for (auto _ : state) {
    level.Ticks(1);
    // Counting scans every entity: the harness's cost, not the tick's.
    state.PauseTiming();
    fish += level.Fish();
    topUp();
    state.ResumeTiming();
  }
  state.counters["fish/tick"] = benchmark::Counter(fish, benchmark::Counter::kAvgIterations);
  state.counters["towers"] = level.towers;
}
BENCHMARK(BM_EndlessFishField)->ArgName("fish")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
