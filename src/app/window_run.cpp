#include "app/window_run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/automation/run_trace.h"
#include "engine/automation/trace_writer.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/sdl_audio_device.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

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

}  // namespace

int RunWindow(const CommandLine& options, SceneSource& data, TraceWriter* trace) {
  const CommandLine::Size size = options.size.value_or(CommandLine::Size{Screen::DefaultWidth, Screen::DefaultHeight});
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open("Tidewatch", size.width, size.height, error);
  if (!window) {
    std::fprintf(stderr, "tidewatch: %s; to run without a window, add --headless\n", error.c_str());
    return 2;
  }
  Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());

  RunTrace runTrace(trace);
  Speakers speakers(runTrace);
  RenderSystem::SetDevice(&window->Renderer());

  int exitCode = 0;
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

    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    started = exitCode == 0;
    bool screenshotDue = started && options.screenshotAfter.has_value();
    while (started && !Application::QuitRequested()) {
      window->PollEvents();
      if (Application::QuitRequested()) break;
      Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
      const Clock::time_point now = Clock::now();
      scene.Tick(std::chrono::duration<double>(now - last).count());
      last = now;
      Audio::Update(Time::UnscaledDelta());
      ++ticks;

      if (screenshotDue && std::chrono::duration<double>(now - start).count() >= *options.screenshotAfter) {
        screenshotDue = false;
        const std::string problem = window->Renderer().SavePng(options.screenshotFile);
        if (problem.empty()) {
          Log::Info("screenshot written to " + options.screenshotFile);
        } else {
          Log::Error("--screenshot-after: " + problem);
          exitCode = 1;  // at the end: the player may still want to play
        }
      }
      if (!window->Renderer().VsyncPaced() || window->Hidden()) std::this_thread::sleep_until(now + UnpacedFrame);
    }
    scene.SetInputPhase(nullptr);
    Application::Attach(nullptr, nullptr);
  }  // the scene goes while the speakers can still stop its sounds
  // Last, after the scene's own goodbyes (its sounds stopping), as in a headless trace.
  runTrace.Write("end", nlohmann::ordered_json{{"reason", started ? "quit" : "failed"}, {"ticks", ticks},
                                               {"failures", Application::LoadFailures()}, {"exitCode", exitCode}});
  RenderSystem::SetDevice(nullptr);
  if (trace) trace->Flush();
  return exitCode;
}

}  // namespace tw
