#include "app/app.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

#include "app/command_line.h"
#include "app/runtime_assets.h"
#include "app/script_run.h"
#include "app/window_run.h"
#include "engine/anim/animation_data.h"
#include "engine/audio/audio_clip_catalog.h"
#include "engine/automation/headless_runner.h"
#include "engine/automation/input_script.h"
#include "engine/automation/trace_writer.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "engine/data/level_data.h"
#include "engine/engine_types.h"
#include "engine/platform/sdl/sdl_render_device.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_atlas.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/font_catalog.h"

#ifndef TIDEWATCH_DATA_DIR
#define TIDEWATCH_DATA_DIR "data"
#endif
#ifndef TIDEWATCH_ASSET_DIR
#define TIDEWATCH_ASSET_DIR "assets"
#endif

namespace tw {

namespace {

// The shipped data: beside the program when installed, else the source tree it was built from.
std::filesystem::path ShippedDataFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    auto beside = exe.parent_path() / "data";
    if (std::filesystem::exists(beside / "build.json", error)) return beside;
  }
  return TIDEWATCH_DATA_DIR;
}

DataCatalog MakeCatalog(const CommandLine& options, std::string& error) {
  DataCatalog catalog;
  catalog.AddRoot(ShippedDataFolder());
  for (const std::string& dir : options.dataDirs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
      error = "--data expects a folder, but '" + dir + "' is not one";
      return catalog;
    }
    catalog.AddRoot(dir);
  }
  return catalog;
}

// `errors` holds the asset lists' problems, read before the data.
int Lint(LevelData& data, DataErrors errors) {
  for (DataError& error : data.LintAll()) errors.push_back(std::move(error));
  for (DataError& error : LintAnimationData(data.Catalog())) errors.push_back(std::move(error));
  for (const DataError& error : errors) std::printf("%s\n", error.Format().c_str());
  if (!errors.empty()) {
    std::fprintf(stderr, "lint: %zu problem%s\n", errors.size(), errors.size() == 1 ? "" : "s");
    return 1;
  }
  std::fprintf(stderr, "lint: no problems\n");
  return 0;
}

// --trace FILE, if given; false (having said why) when the file cannot be opened.
bool OpenTrace(const CommandLine& options, std::unique_ptr<TraceWriter>& trace) {
  if (options.traceFile == "-") {
    trace = TraceWriter::ToStdout();
  } else if (!options.traceFile.empty()) {
    std::string error;
    trace = TraceWriter::ToFile(options.traceFile, &error);
    if (!trace) {
      std::fprintf(stderr, "tidewatch: --trace: %s\n", error.c_str());
      return false;
    }
  }
  return true;
}

// A run whose trace could not be written whole has not done what was asked, whatever else held.
bool TraceWritten(TraceWriter* trace) {
  if (!trace) return true;
  trace->Flush();
  if (trace->Error().empty()) return true;
  std::fprintf(stderr, "tidewatch: --trace: %s; the trace is incomplete\n", trace->Error().c_str());
  return false;
}

// The --script file, parsed into the runner's options; false (having said why) when it cannot be
// read or has bad lines.
bool ReadScript(const CommandLine& options, HeadlessRunner::Options& run) {
  // A run counts its ticks in an int a command; more than that it could never reach.
  constexpr double MostTicks = std::numeric_limits<int>::max();
  if (options.maxSeconds && *options.maxSeconds / options.dt > MostTicks) {
    std::fprintf(stderr,
                 "tidewatch: --max-seconds %g at --dt %g would need more than %.0f ticks, more than a run can have\n",
                 *options.maxSeconds, options.dt, MostTicks);
    return false;
  }
  if (options.scriptFile.empty()) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(options.scriptFile, ec)) {
    std::fprintf(stderr, "tidewatch: --script: '%s' is a folder, expected a script file\n", options.scriptFile.c_str());
    return false;
  }
  std::ifstream in(options.scriptFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tidewatch: --script: cannot read '%s'\n", options.scriptFile.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  ScriptParseResult parsed = ParseInputScript(text.str(), options.scriptFile);
  for (const ScriptCommand& command : parsed.commands) {
    if (command.kind != ScriptCommand::Kind::Wait || command.seconds / options.dt - 1e-9 <= MostTicks) continue;
    // %g, as --max-seconds says it: 'wait 1e300' in fixed notation would be a 300-digit number.
    char because[160];
    std::snprintf(because, sizeof because, "' at --dt %g would need more than %d ticks, more than a run can have",
                  options.dt, std::numeric_limits<int>::max());
    parsed.errors.push_back(options.scriptFile + ":" + std::to_string(command.line) + ": '" + command.text + because);
  }
  if (!parsed.errors.empty()) {
    for (const std::string& error : parsed.errors) std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  run.script = std::move(parsed.commands);
  run.scriptName = options.scriptFile;
  run.hasScript = true;
  return true;
}

// What RunApp's last handler says of whatever escaped every check.
std::string InternalError(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    return std::string("internal error: ") + e.what() + "; the run stops";
  } catch (...) {
    return "internal error of an unknown kind; the run stops";
  }
}

// Runs `run`, and if anything escapes it, writes what the last handler will say as the trace's
// last log line, flushed, before letting it on: the trace is gone by the time the handler runs.
template <class Run> int WithLastWordInTrace(TraceWriter* trace, Run run) {
  try {
    return run();
  } catch (...) {
    if (trace) {
      try {
        trace->Write(Time::Clock(), Time::TickNumber(), "log",
                     nlohmann::ordered_json{{"level", "error"}, {"text", InternalError(std::current_exception())}});
        trace->Flush();
      } catch (...) {
        // The trace could not take it: the handler still says it on standard error.
      }
    }
    throw;
  }
}

// A script's `screenshot` draws with SDL's software renderer on a surface, which needs no display.
void UseOffscreenRenderer() {
  HeadlessRunner::SetOffscreenRenderer([](int width, int height, std::string& error) -> std::unique_ptr<RenderDevice> {
    return SdlRenderDevice::Offscreen(width, height, error);
  });
}

int Headless(const CommandLine& options, LevelData& data) {
  HeadlessRunner::Options run;
  run.dt = options.dt;
  run.maxSeconds = options.maxSeconds;
  run.maxTicks = options.frames;
  if (!ReadScript(options, run)) return 2;

  std::unique_ptr<TraceWriter> trace;
  if (!OpenTrace(options, trace)) return 2;

  // The picture a `screenshot` takes, and what the layout and the camera map to.
  const CommandLine::Size size = options.size.value_or(CommandLine::Size{Screen::DefaultWidth, Screen::DefaultHeight});
  Screen::SetSize(size.width, size.height);
  UseOffscreenRenderer();
  const int exitCode =
      WithLastWordInTrace(trace.get(), [&] { return RunScript(options, data, trace.get(), std::move(run)); });
  HeadlessRunner::SetOffscreenRenderer(nullptr);  // its renderer goes now, not at program exit
  return TraceWritten(trace.get()) ? exitCode : 2;
}

int Window(const CommandLine& options, LevelData& data) {
  std::optional<HeadlessRunner::Options> script;
  if (!options.scriptFile.empty()) {
    script.emplace();
    if (!ReadScript(options, *script)) return 2;
  }
  std::unique_ptr<TraceWriter> trace;
  if (!OpenTrace(options, trace)) return 2;
  if (script) UseOffscreenRenderer();
  const int exitCode =
      WithLastWordInTrace(trace.get(), [&] { return RunWindow(options, data, trace.get(), std::move(script)); });
  HeadlessRunner::SetOffscreenRenderer(nullptr);
  return TraceWritten(trace.get()) ? exitCode : 2;
}

}  // namespace

namespace {
int RunAppUnguarded(const std::vector<std::string>& args, const std::function<void()>& registerTypes);
}

int RunApp(const std::vector<std::string>& args, const std::function<void()>& registerTypes) {
  // The last line of defence: whatever escaped every reader and check ends the run with a
  // message and exit 1, not an abort. A run with a trace has written the same message as its
  // last log line on the way out (WithLastWordInTrace).
  try {
    return RunAppUnguarded(args, registerTypes);
  } catch (...) {
    std::fprintf(stderr, "tidewatch: %s\n", InternalError(std::current_exception()).c_str());
  }
  std::fflush(stdout);
  return 1;
}

namespace {
int RunAppUnguarded(const std::vector<std::string>& args, const std::function<void()>& registerTypes) {
  const CommandLineResult parsed = ParseCommandLine(args);
  if (!parsed.options) {
    const bool pointsToHelp = parsed.error.find("--help") != std::string::npos;
    std::fprintf(stderr, "tidewatch: %s%s\n", parsed.error.c_str(), pointsToHelp ? "" : " (see --help)");
    return 2;
  }
  const CommandLine& options = *parsed.options;
  if (options.mode == CommandLine::Mode::Help) {
    const std::string usage = UsageText();
    std::printf("%s%s", usage.c_str(), usage.ends_with('\n') ? "" : "\n");
    return 0;
  }
  if (options.mode == CommandLine::Mode::Version) {
    std::printf("tidewatch %s\n", TIDEWATCH_VERSION);
    return 0;
  }

  StaticState::ResetAll();
  Log::SetVerbose(options.verbose);
  RegisterEngineTypes();
  if (registerTypes) registerTypes();
  // Before any scene or lint reads a clip id. A broken clip list costs the sounds, not the game;
  // likewise sprites and fonts: what is broken is not drawn, and says so. The lint counts them
  // among its problems.
  DataErrors assetErrors;
  LoadAudioClips(TIDEWATCH_ASSET_DIR, assetErrors);
  LoadSpriteAtlases(TIDEWATCH_ASSET_DIR, assetErrors);
  LoadFontCatalog(TIDEWATCH_ASSET_DIR, assetErrors);
  for (const std::string& dir : options.assetDirs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
      std::fprintf(stderr, "tidewatch: --assets expects a folder, but '%s' is not one\n", dir.c_str());
      return 2;
    }
    LoadMoreAssets(dir, assetErrors);
  }
  if (options.mode != CommandLine::Mode::Lint) {
    for (const DataError& assetError : assetErrors) Log::Error(assetError.Format());
  }

  std::string error;
  LevelData data(MakeCatalog(options, error));
  if (!error.empty()) {
    std::fprintf(stderr, "tidewatch: %s\n", error.c_str());
    return 2;
  }
  UseAnimationData(data.Catalog());
  if (options.mode == CommandLine::Mode::Lint) return Lint(data, std::move(assetErrors));
  // The game plays only what the lint accepts: a build order it refuses starts nothing, even with
  // --scene (the levels' order and the next level come from it), and says what the lint says.
  DataErrors orderErrors;
  data.BuildOrder(orderErrors);
  if (!orderErrors.empty()) {
    for (const DataError& orderError : orderErrors) Log::Error(orderError.Format());
    return 1;
  }

  // A headless run keeps the settings in memory unless told where they live, so tests and
  // balance runs never touch the player's own file.
  if (!options.settingsFile.empty()) {
    SettingsStore::Open(options.settingsFile);
  } else if (options.mode == CommandLine::Mode::Window) {
    SettingsStore::Open(SettingsStore::DefaultPath());
  }
  Random::Seed(options.seed);

  if (options.mode == CommandLine::Mode::Headless) return Headless(options, data);
  return Window(options, data);
}
}  // namespace

}  // namespace tw
