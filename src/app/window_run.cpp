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
  std::optional<FrameStats> stats;
  if (!options.frameStatsFile.empty()) stats.emplace(window->Renderer());

  int exitCode = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point frameStart = start;
  bool screenshotDue = options.screenshotAfter.has_value();
  const auto beforeFrame = [&] {
    frameStart = Clock::now();
    if (stats) stats->BeginFrame();
    window->PollEvents();
    Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
  };
  const std::uint64_t presentedBefore = window->Renderer().FramesPresented();
  std::uint64_t presentedSoFar = presentedBefore;
  const auto afterFrame = [&] {
    if (screenshotDue && std::chrono::duration<double>(Clock::now() - start).count() >= *options.screenshotAfter) {
      screenshotDue = false;
      const std::string problem = window->Renderer().SavePng(options.screenshotFile);
      if (problem.empty()) {
        Log::Info("screenshot written to " + options.screenshotFile);
      } else {
        Log::Error("--screenshot-after: " + problem);
        exitCode = 1;  // at the end: the player may still want to play
      }
    }
    if (stats) stats->EndFrame();
    // An idle frame was not presented, so nothing waited for the display: pace the loop here, as
    // without vsync or while minimised.
    const bool presented = window->Renderer().FramesPresented() != presentedSoFar;
    presentedSoFar = window->Renderer().FramesPresented();
    if (!presented || !window->Renderer().VsyncPaced() || window->Hidden()) {
      std::this_thread::sleep_until(frameStart + UnpacedFrame);
    }
  };

  if (script) {
    // The script's input and its fixed --dt a tick, as headless, with every tick a frame drawn in
    // the window; the sound is recorded, not played, and the runner writes the trace.
    script->beforeTick = beforeFrame;
    script->afterTick = afterFrame;
    script->maxTicks = options.frames;
    exitCode = RunScript(options, data, trace, std::move(*script));
  } else {
    RunTrace runTrace(trace);
    Speakers speakers(runTrace);
    std::uint64_t ticks = 0;
    bool started = false;
    {
      Scene scene;
      Application::Attach(&scene, &data);
      // Drawn every tick even if nothing in the scene asks for the renderer.
      scene.System<RenderSystem>();
      scene.SetInputPhase([&window] { Input::BeginTick(window->Input()); });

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
        beforeFrame();
        if (Application::QuitRequested()) break;
        const Clock::time_point now = Clock::now();
        scene.Tick(std::chrono::duration<double>(now - last).count());
        last = now;
        Audio::Update(Time::UnscaledDelta());
        ++ticks;
        afterFrame();
      }
      scene.SetInputPhase(nullptr);
      Application::Attach(nullptr, nullptr);
    }  // the scene goes while the speakers can still stop its sounds
    // Last, after the scene's own goodbyes (its sounds stopping), as in a headless trace.
    runTrace.Write("end", nlohmann::ordered_json{{"reason", started ? "quit" : "failed"}, {"ticks", ticks},
                                                 {"failures", Application::LoadFailures()}, {"exitCode", exitCode}});
  }
  if (stats) {
    const std::string problem = stats->Write(options.frameStatsFile);
    if (!problem.empty()) {
      std::fprintf(stderr, "tidewatch: --frame-stats: %s\n", problem.c_str());
      if (exitCode == 0) exitCode = 1;
    }
  }
  RenderSystem::SetDevice(nullptr);
  if (trace) trace->Flush();
  return exitCode;
}

}  // namespace tw
