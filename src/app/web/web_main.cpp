// The game in a browser: what main() does there. It sets up as a window run does (the engine's
// and the game's types, the runtime assets and level data packed into the page's files), then
// plays at the browser's animation frames on the page's canvas, with the browser's sound, touch
// and storage. The page's own script (web/index.html) shows the loading and any fault.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runtime_assets.h"
#include "engine/anim/animation_data.h"
#include "engine/audio/audio.h"
#include "engine/automation/scene_dump.h"
#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/data/data_catalog.h"
#include "engine/data/level_data.h"
#include "engine/engine_types.h"
#include "engine/input/input.h"
#include "engine/platform/web/web_audio_device.h"
#include "engine/platform/web/web_input.h"
#include "engine/platform/web/web_page.h"
#include "engine/platform/web/web_render_device.h"
#include "engine/platform/web/web_settings_storage.h"
#include "engine/platform/web/web_sheet_textures.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sheet_use.h"
#include "engine/render/sprite.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/takes_taps.h"
#include "engine/ui/ui_system.h"
#include "game/game_types.h"

namespace tw {
namespace {

// Where the page's packed files sit in the program's file system, and the browser's storage.
constexpr const char* DataFolder = "/data";
constexpr const char* AssetFolder = "/assets";
constexpr const char* SettingsFolder = "/settings";  // web/settings_storage.js mounts it before main
constexpr const char* SettingsFile = "/settings/settings.json";
constexpr const char* Canvas = "#canvas";

// What the page may ask of a run, as the command line's options of the same names do: --scene
// NAME starts there instead of the build order's first scene, --data DIR lays a folder of the
// program's files over the packed level data (later folders win). The page passes them from
// `tidewatchLaunch` (web/index.html); the browser test measures the heaviest level this way.
struct Launch {
  std::string scene;
  std::vector<std::string> data;
};

Launch ReadLaunch(int argc, char** argv) {
  Launch launch;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if ((option != "--scene" && option != "--data") || i + 1 >= argc) {
      throw std::runtime_error("the page's launch options: expected --scene NAME or --data DIR, not '" + option + "'");
    }
    const std::string value = argv[++i];
    if (option == "--scene") launch.scene = value;
    if (option == "--data") launch.data.push_back(value);
  }
  return launch;
}

class WebRun {
 public:
  explicit WebRun(Launch launch) : _launch(std::move(launch)), _data(MakeCatalog(_launch)) {}

  bool Open(std::string& error) {
    UseAnimationData(_data.Catalog());
    // The browser decodes the first scene's pages while the drawing and the sound are set up.
    _firstPages = FirstScenePages();
    WebSheetTextures::DecodeAhead(_firstPages);
    _renderer = WebRenderDevice::ForCanvas(Canvas, error);
    if (!_renderer) return false;
    _input = std::make_unique<WebInput>(Canvas);
    _input->OnHidden([this](bool hidden) { Hidden(hidden); });
    std::string soundError;
    _audio = WebAudioDevice::Open(soundError);
    if (_audio) {
      Audio::SetDevice(_audio.get());
    } else {
      Log::Error(soundError + "; the game plays on without sound");
    }
    Screen::SetSize(_renderer->OutputWidth(), _renderer->OutputHeight());
    RenderSystem::SetDevice(_renderer.get());
    Application::AddSceneLoadedListener([](const std::string& name) { WebPage::Tell("scene", name); });
    WebPage::AnswerQuestions([this](const std::string& question) { return Answer(question); });
    return true;
  }

  void Frame() {
    if (!_scene && !Start()) return;
    if (_renderer->FitCanvas()) Screen::SetSize(_renderer->OutputWidth(), _renderer->OutputHeight());
    const double now = WebPage::NowMilliseconds();
    const double started = now;
    _scene->Tick((now - _last) / 1000.0);
    _last = now;
    Audio::Update(Time::UnscaledDelta());
    const double gameMilliseconds = WebPage::NowMilliseconds() - started;
    // What came in after this tick belongs to the next.
    _input->BeginTick();
    WebSettingsStorage::KeepChanges(SettingsFile);
    if (!_toldFirstFrame && _renderer->FramesPresented() > 0) {
      _toldFirstFrame = true;
      WebPage::Tell("firstFrame", std::to_string(WebPage::NowMilliseconds()));
    }
    if (_toldFirstFrame && !_toldTakesTaps && SomeButtonTakesTaps(*_scene)) {
      _toldTakesTaps = true;
      WebPage::Tell("takesTaps", std::to_string(WebPage::NowMilliseconds()));
    }
    // The game's time this frame, and of it the drawing (0 when the screen stood still), its draw
    // calls and the area it drew in screen-sized passes: "total drawing calls screens", in milliseconds.
    const bool drew = _renderer->FramesPresented() != _presentedBefore;
    _presentedBefore = _renderer->FramesPresented();
    WebPage::Tell("frame", std::to_string(gameMilliseconds) + " " +
                               std::to_string(drew ? _renderer->LastDrawSeconds() * 1000.0 : 0.0) + " " +
                               std::to_string(drew ? _renderer->LastDrawCalls() : 0) + " " +
                               std::to_string(drew ? _renderer->LastScreensDrawn() : 0.0));
  }

 private:
  static DataCatalog MakeCatalog(const Launch& launch) {
    DataCatalog catalog;
    catalog.AddRoot(DataFolder);
    for (const std::string& folder : launch.data) catalog.AddRoot(folder);
    return catalog;
  }

  std::string FirstSceneName() {
    const std::vector<std::string>& order = _data.SceneNames();
    return !_launch.scene.empty() ? _launch.scene : order.empty() ? std::string() : order.front();
  }

  // The image files of the sheets the first scene draws from; none when it does not load (its
  // load says why).
  std::vector<std::string> FirstScenePages() {
    const std::string first = FirstSceneName();
    if (first.empty()) return {};
    std::vector<std::string> errors;
    const Template* scene = _data.SceneTemplate(first, errors);
    if (!scene || !scene->Root()) return {};
    std::vector<std::string> files;
    for (const SpriteSheet* sheet : SheetUse::Of({scene->Root()})) files.push_back(sheet->image.string());
    return files;
  }

  // Once the browser's storage has been read and the first scene's pages decoded: the settings,
  // the scene and its first load, whose game time begins with the first picture.
  bool Start() {
    if (!WebSettingsStorage::Ready() || !WebSheetTextures::Decoded(_firstPages)) return false;
    SettingsStore::Open(SettingsFile);
    Random::Seed(1);
    _scene = std::make_unique<Scene>();
    Application::Attach(_scene.get(), &_data);
    _scene->System<RenderSystem>();  // drawn every tick even if nothing in the scene asks for it
    _scene->SetInputPhase([this] { Input::BeginTick(_input->Frame()); });
    const std::string first = FirstSceneName();
    if (first.empty()) throw std::runtime_error("no scene to start: the build order is empty");
    if (!Application::LoadScene(first)) throw std::runtime_error("the first scene '" + first + "' did not load");
    _last = WebPage::NowMilliseconds();
    return true;
  }

  // The page's questions, as JSON: {"scene": true} names the scene; {"where": PATH} is the point
  // of the canvas a tap on that entity goes to (a shown interface element's, else its world
  // position's); {"field": [PATH, BEHAVIOUR, FIELD]} is a behaviour field as a trace dumps it.
  std::string Answer(const std::string& text) const {
    using Json = nlohmann::ordered_json;
    const auto fail = [](const std::string& why) { return Json{{"error", why}}.dump(); };
    const Json question = Json::parse(text, nullptr, false);
    if (!question.is_object()) return fail("a question is a JSON object");
    if (!_scene) return fail("no scene has started yet");
    if (question.contains("scene")) return Json{{"scene", Application::ActiveSceneName()}}.dump();
    const Json path = question.contains("where") ? question["where"]
                      : question.contains("field") && question["field"].is_array() && !question["field"].empty()
                          ? question["field"][0]
                          : Json();
    if (!path.is_string())
      return fail("expected {\"scene\": true}, {\"where\": PATH} or {\"field\": [PATH, BEHAVIOUR, FIELD]}");
    Entity* entity = _scene->Find(path.get<std::string>());
    if (!entity) return fail("no entity '" + path.get<std::string>() + "'");
    if (question.contains("where")) {
      if (!entity->ActiveInHierarchy()) return fail("'" + path.get<std::string>() + "' is not shown");
      const std::optional<Vec2> at = UISystem::ClickPoint(*entity);
      const Vec2 point = at ? *at : Camera::WorldToScreen(*_scene, entity->WorldPosition().XY());
      return Json{{"x", point.x}, {"y", point.y}}.dump();
    }
    const Json& field = question["field"];
    if (field.size() != 3 || !field[1].is_string() || !field[2].is_string()) {
      return fail("a field question is [PATH, BEHAVIOUR, FIELD]");
    }
    std::string error;
    const Json value = DumpField(*entity, field[1].get<std::string>(), field[2].get<std::string>(), error);
    if (!error.empty()) return fail(error);
    return Json{{"value", value}}.dump();
  }

  void Hidden(bool hidden) {
    if (_audio) _audio->SetPaused(hidden);
    if (hidden) WebSettingsStorage::KeepNow();
  }

  Launch _launch;
  LevelData _data;
  std::unique_ptr<WebRenderDevice> _renderer;
  std::unique_ptr<WebInput> _input;
  std::unique_ptr<WebAudioDevice> _audio;
  std::unique_ptr<Scene> _scene;
  std::vector<std::string> _firstPages;
  double _last = 0;
  std::uint64_t _presentedBefore = 0;
  bool _toldFirstFrame = false;
  bool _toldTakesTaps = false;
};

std::string Describe(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an error of an unknown kind";
  }
}

// The page shows the fault instead of a frozen picture; the program stops.
[[noreturn]] void Fault(const std::string& message) {
  Log::Error("internal error: " + message);
  WebPage::Tell("fault", message);
  std::abort();
}

}  // namespace
}  // namespace tw

int main(int argc, char** argv) {
  using namespace tw;
  static std::unique_ptr<WebRun> run;
  try {
    // First of all: the browser reads its storage while the rest is set up, so the first scene
    // seldom waits a frame for the settings.
    WebSettingsStorage::Mount(SettingsFolder);
    StaticState::ResetAll();
    RegisterEngineTypes();
    game::RegisterGameTypes();
    LoadRuntimeAssets(AssetFolder);
    run = std::make_unique<WebRun>(ReadLaunch(argc, argv));
    std::string error;
    if (!run->Open(error)) Fault(error);
  } catch (...) {
    Fault(Describe(std::current_exception()));
  }
  WebPage::RunFrames([] {
    try {
      run->Frame();
    } catch (...) {
      Fault(Describe(std::current_exception()));
    }
  });
}
