#include "app/window_run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "app/frame_stats.h"
#include "app/script_run.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/automation/run_trace.h"
#include "engine/automation/trace_writer.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_source.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/sdl_audio_device.h"
#include "engine/platform/sdl/sdl_page_decoder.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sheet_use.h"
#include "engine/render/sprite.h"
#include "engine/ui/takes_taps.h"

namespace tw {

namespace {

using Clock = std::chrono::steady_clock;

// Without vsync (a software renderer, a minimised window) the loop would spin as fast as it can.
constexpr auto UnpacedFrame = std::chrono::microseconds(16667);

// The sound output: the speakers, or a silent stand-in that still reports to the trace.
struct Speakers {
  std::unique_ptr<SdlAudioDevice> mixer;
  std::unique_ptr<RecordingAudioDevice> silence;

  explicit Speakers(RunTrace& trace) {
    std::string error;
    mixer = SdlAudioDevice::Open(error);
    if (mixer) {
      mixer->SetListener(trace.AudioListener());
      Audio::SetDevice(mixer.get());
      return;
    }
    Log::Error(error + "; the game plays on without sound");
    silence = std::make_unique<RecordingAudioDevice>();
    silence->SetListener(trace.AudioListener());
    Audio::SetDevice(silence.get());
  }
  ~Speakers() { Audio::SetDevice(nullptr); }
};

std::string FirstSceneName(const CommandLine& options) {
  if (!options.scene.empty()) return options.scene;
  const auto& order = Application::BuildOrder();
  return order.empty() ? std::string() : order.front();
}

// Starts decoding the first scene's sheet pages on other threads, to overlap the making of the
// window's renderer (a tenth of a second or more on a software GL driver).
std::unique_ptr<SdlPageDecoder> DecodeFirstScenePages(const CommandLine& options, SceneSource& data) {
  // Nothing is attached to the application yet: the build order comes from the data itself.
  const std::vector<std::string>& order = data.SceneNames();
  const std::string first = !options.scene.empty() ? options.scene : order.empty() ? std::string() : order.front();
  if (first.empty()) return nullptr;
  std::vector<std::string> errors;
  const Template* scene = data.SceneTemplate(first, errors);
  if (!scene || !scene->Root()) {
    // The data keeps only the fact of a failure: its reasons are told now, the load says the rest.
    for (const std::string& error : errors) Log::Error(error);
    return nullptr;
  }
  std::vector<std::string> files;
  for (const SpriteSheet* sheet : SheetUse::Of({scene->Root()})) files.push_back(sheet->image.string());
  return std::make_unique<SdlPageDecoder>(std::move(files));
}

// What every frame of a window run does around its tick: the events and the window's size
// before it; the screenshot asked for, the frame's statistics and the pacing after it.
class WindowFrames {
 public:
  WindowFrames(const CommandLine& options, SdlWindow& window)
      : _options(options),
        _window(window),
        _start(Clock::now()),
        _frameStart(_start),
        _screenshotDue(options.screenshotAfter.has_value()),
        _presentedSoFar(window.Renderer().FramesPresented()) {
    if (!options.frameStatsFile.empty()) _stats.emplace(window.Renderer());
  }

  void Before() {
    _frameStart = Clock::now();
    if (_stats) _stats->BeginFrame();
    _window.PollEvents();
    Screen::SetSize(_window.DrawableWidth(), _window.DrawableHeight());
  }

  void After() {
    if (_screenshotDue && std::chrono::duration<double>(Clock::now() - _start).count() >= *_options.screenshotAfter) {
      _screenshotDue = false;
      const std::string problem = _window.Renderer().SavePng(_options.screenshotFile);
      if (problem.empty()) {
        Log::Info("screenshot written to " + _options.screenshotFile);
      } else {
        Log::Error("--screenshot-after: " + problem);
        _screenshotFailed = true;  // told at the end: the player may still want to play
      }
    }
    if (_stats) {
      Scene* scene = Application::AttachedScene();
      _stats->EndFrame(!_stats->TookTaps() && scene && SomeButtonTakesTaps(*scene));
    }
    // An idle frame was not presented, so nothing waited for the display: pace the loop here, as
    // without vsync or while minimised.
    const bool presented = _window.Renderer().FramesPresented() != _presentedSoFar;
    _presentedSoFar = _window.Renderer().FramesPresented();
    if (!presented || !_window.Renderer().VsyncPaced() || _window.Hidden()) {
      std::this_thread::sleep_until(_frameStart + UnpacedFrame);
    }
  }

  bool ScreenshotFailed() const { return _screenshotFailed; }

  // --frame-stats: the file written, or what went wrong; nothing without the option.
  std::string WriteStats() const { return _stats ? _stats->Write(_options.frameStatsFile) : std::string(); }

 private:
  const CommandLine& _options;
  SdlWindow& _window;
  std::optional<FrameStats> _stats;
  const Clock::time_point _start;
  Clock::time_point _frameStart;
  bool _screenshotDue;
  bool _screenshotFailed = false;
  std::uint64_t _presentedSoFar;
};

// The game played with the mouse, touch and keys, ticked with the real time that passed and
// heard through the speakers. The exit code: 1 when the first scene or a screenshot failed.
int PlayInWindow(const CommandLine& options, SceneSource& data, SdlWindow& window, WindowFrames& frames,
                 TraceWriter* trace) {
  int exitCode = 0;
  RunTrace runTrace(trace);
  Speakers speakers(runTrace);
  std::uint64_t ticks = 0;
  bool started = false;
  {
    Scene scene;
    Application::Attach(&scene, &data);
    // Drawn every tick even if nothing in the scene asks for the renderer.
    scene.System<RenderSystem>();
    scene.SetInputPhase([&window] { Input::BeginTick(window.Input()); });

    const std::string first = FirstSceneName(options);
    if (first.empty()) {
      Log::Error("no scene to start: give --scene NAME or list scenes in build.json");
      exitCode = 1;
    } else if (!Application::LoadScene(first)) {
      exitCode = 1;
    }

    Clock::time_point last = Clock::now();
    started = exitCode == 0;
    while (started && !Application::QuitRequested() && (!options.frames || ticks < *options.frames)) {
      frames.Before();
      if (Application::QuitRequested()) break;
      const Clock::time_point now = Clock::now();
      scene.Tick(std::chrono::duration<double>(now - last).count());
      last = now;
      Audio::Update(Time::UnscaledDelta());
      ++ticks;
      frames.After();
    }
    scene.SetInputPhase(nullptr);
    Application::Attach(nullptr, nullptr);
  }  // the scene goes while the speakers can still stop its sounds
  if (frames.ScreenshotFailed()) exitCode = 1;
  // Last, after the scene's own goodbyes (its sounds stopping), as in a headless trace.
  runTrace.Write("end", nlohmann::ordered_json{{"reason", started ? "quit" : "failed"},
                                               {"ticks", ticks},
                                               {"failures", Application::LoadFailures()},
                                               {"exitCode", exitCode}});
  return exitCode;
}

}  // namespace

int RunWindow(const CommandLine& options, SceneSource& data, TraceWriter* trace,
              std::optional<HeadlessRunner::Options> script) {
  const CommandLine::Size size = options.size.value_or(CommandLine::Size{Screen::DefaultWidth, Screen::DefaultHeight});
  std::unique_ptr<SdlPageDecoder> firstPages = DecodeFirstScenePages(options, data);
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open("Tidewatch", size.width, size.height, error);
  if (!window) {
    std::fprintf(stderr, "tidewatch: %s; to run without a window, add --headless\n", error.c_str());
    return 2;
  }
  window->Renderer().DecodeAhead(std::move(firstPages));
  Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
  RenderSystem::SetDevice(&window->Renderer());
  WindowFrames frames(options, *window);

  int exitCode = 0;
  if (script) {
    // The script's input and its fixed --dt a tick, as headless, with every tick a frame drawn in
    // the window; the sound is recorded, not played, and the runner writes the trace.
    script->beforeTick = [&frames] { frames.Before(); };
    script->afterTick = [&frames] { frames.After(); };
    script->maxTicks = options.frames;
    exitCode = RunScript(options, data, trace, std::move(*script));
  } else {
    exitCode = PlayInWindow(options, data, *window, frames, trace);
  }
  if (const std::string problem = frames.WriteStats(); !problem.empty()) {
    std::fprintf(stderr, "tidewatch: --frame-stats: %s\n", problem.c_str());
    if (exitCode == 0) exitCode = 1;
  }
  RenderSystem::SetDevice(nullptr);
  if (trace) trace->Flush();
  return exitCode;
}

}  // namespace tw
