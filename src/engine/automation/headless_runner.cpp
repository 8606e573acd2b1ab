/*
 * Drives a scene tick by tick without a window, from a script or until a limit. Run hands each
 * command to Execute, which finds its function in a table; input commands change _frame and call
 * RunTicks, whose ticks read it through the input phase. RunTicks is the one place that advances
 * the scene, and it also notices the limits; _stopped ends the run. Expectations compare state
 * without ticking, and Fail counts a mismatch but lets the script go on. Failures and load
 * failures decide the exit code.
 */
#include "engine/automation/headless_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/automation/run_trace.h"
#include "engine/automation/scene_dump.h"
#include "engine/automation/trace_writer.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_system.h"

namespace tw {

using OrderedJson = nlohmann::ordered_json;

HeadlessRunner::OffscreenRenderer HeadlessRunner::_makeOffscreen;
std::unique_ptr<RenderDevice> HeadlessRunner::_offscreen;
int HeadlessRunner::_offscreenWidth = 0;
int HeadlessRunner::_offscreenHeight = 0;

void HeadlessRunner::Reset() { SetOffscreenRenderer(nullptr); }

// Drops the current device along with the function that made it, so the next Screenshot builds one
// with the new function. A null function turns screenshots off.
void HeadlessRunner::SetOffscreenRenderer(OffscreenRenderer make) {
  _offscreen.reset();
  _makeOffscreen = std::move(make);
}

// Returns an error text, empty on success. The offscreen device is static, so it is kept between
// screenshots and shared by runners.
std::string HeadlessRunner::Screenshot(const std::string& file) {
  if (!_makeOffscreen) return "this build has no renderer";
  // A device is made for one size, so a changed screen size needs a new one. The old one goes
  // first; if making its successor fails, the pointer stays null and the next call tries again.
  if (!_offscreen || _offscreenWidth != Screen::Width() || _offscreenHeight != Screen::Height()) {
    _offscreen.reset();
    std::string error;
    _offscreen = _makeOffscreen(Screen::Width(), Screen::Height(), error);
    if (!_offscreen) return error;
    _offscreenWidth = Screen::Width();
    _offscreenHeight = Screen::Height();
  }
  // The frame as it stands, drawn as a window run would draw it.
  DrawList frame;
  _scene.System<RenderSystem>().BuildFrame(frame);
  _offscreen->Present(frame);
  return _offscreen->SavePng(file);
}

TW_STATIC_RESET(HeadlessRunner::Reset)

namespace {
constexpr double DefaultSecondsWithoutScript = 60;

// Equal as the dump shows them: numbers within round-off of a float, everything else exactly.
bool SameValue(const OrderedJson& actual, const OrderedJson& expected) {
  if (actual.is_number() && expected.is_number()) {
    const double a = actual.get<double>();
    const double e = expected.get<double>();
    // The tolerance is absolute up to 1 and relative above it: an expected 0.5 allows a difference
    // of 0.00001, an expected 2000 allows 0.02.
    return std::fabs(a - e) <= 1e-5 * std::max(1.0, std::fabs(e));
  }
  if (actual.is_array() && expected.is_array()) {
    if (actual.size() != expected.size()) return false;
    // Elements go through the same comparison, so numbers inside nested arrays get the tolerance
    // too. Objects do not: they fall through to the exact comparison below.
    for (std::size_t i = 0; i < actual.size(); ++i) {
      if (!SameValue(actual[i], expected[i])) return false;
    }
    return true;
  }
  return actual == expected;
}
}  // namespace

HeadlessRunner::HeadlessRunner(Scene& scene, TraceWriter* trace, Options options)
    : _scene(scene), _trace(trace), _options(std::move(options)) {
  // The callback captures this and reads _frame afresh at each call, so a command only has to
  // change _frame before it runs ticks. The destructor must take the callback out again, or the
  // scene would call into a dead runner.
  _scene.SetInputPhase([this] { Input::BeginTick(_frame); });
  _runTrace = std::make_unique<RunTrace>(_trace);
  // The texts are gathered from the whole script up front, so they are known to the trace before
  // the first tick, however late the command that asks about one.
  std::vector<std::string> logTexts;
  for (const ScriptCommand& command : _options.script) {
    if (command.kind == ScriptCommand::Kind::ExpectLog) logTexts.push_back(command.name);
  }
  _runTrace->WatchLogFor(logTexts);
  _audio = std::make_unique<RecordingAudioDevice>();
  // The expectations ask only HasStarted and IsSounding, which work without the history.
  _audio->KeepHistory(false);
  _audio->SetListener(_runTrace->AudioListener());
  // The recorder exists even when it is not installed. It then hears of no sound, so a clip
  // expected to have started fails and one expected to be silent passes.
  if (_options.recordAudio) Audio::SetDevice(_audio.get());
}

HeadlessRunner::~HeadlessRunner() {
  // Audio keeps a plain pointer, so the recorder must be taken out before it is destroyed. A
  // device that someone else has installed since is left in place.
  if (&Audio::Device() == _audio.get()) Audio::SetDevice(nullptr);
  _scene.SetInputPhase(nullptr);
}

void HeadlessRunner::Trace(std::string_view kind, const OrderedJson& fields) { _runTrace->Write(kind, fields); }

Vec2 HeadlessRunner::ToScreen(Vec2 world) const { return Camera::WorldToScreen(_scene, world); }

// A negative limit means none, which is the case for a script without maxSeconds. With a limit of
// 1 s and a dt of 0.25 the time is up after 4 ticks; the small slack keeps round-off in the
// product from adding a fifth.
bool HeadlessRunner::TimeIsUp() const {
  const double limit =
      _options.maxSeconds ? *_options.maxSeconds : (_options.hasScript ? -1.0 : DefaultSecondsWithoutScript);
  return limit >= 0 && static_cast<double>(_ticks) * _options.dt >= limit - 1e-9;
}

// May run fewer ticks than asked: once _stopped is set, this and later calls do nothing. The
// limits are checked before a tick, so the tick count never passes maxTicks.
void HeadlessRunner::RunTicks(int count) {
  for (int i = 0; i < count && !_stopped; ++i) {
    if (_options.maxTicks && _ticks >= *_options.maxTicks) {
      _stopped = _framesDone = true;  // the frames asked for are done: an end, not a failure
      return;
    }
    // Runs ahead of the quit check, so a quit requested in this hook ends the run without another
    // tick.
    if (_options.beforeTick) _options.beforeTick();
    if (Application::QuitRequested() || TimeIsUp()) {
      // A quit wins over the time limit when both hold at once, so it is not counted as running
      // out of time.
      _timedOut = !Application::QuitRequested();
      _stopped = true;
      return;
    }
    _scene.Tick(_options.dt);
    // Comes after the scene's tick, so a sound started in this tick already ages by the whole of
    // it.
    Audio::Update(std::clamp(_options.dt, 0.0, Time::MaxTickRealSeconds));  // as Time counts it, unrounded
    ++_ticks;
    if (_options.afterTick) _options.afterTick();
  }
}

// Reports to stderr and to the trace, and raises the count that makes the exit code 1. It does not
// stop the run, so one run can show several failures.
void HeadlessRunner::Fail(const ScriptCommand& command, std::string_view kind, const std::string& message,
                          const OrderedJson& extra) {
  ++_failures;
  std::fprintf(stderr, "%s:%d: %s\n", _options.scriptName.c_str(), command.line, message.c_str());
  OrderedJson fields{{"line", command.line}, {"command", command.text}, {"message", message}};
  if (extra.is_object()) {
    // Extra fields are written last, so one named "line", "command" or "message" would replace the
    // standard one.
    for (const auto& [key, value] : extra.items()) fields[key] = value;
  }
  Trace(kind, fields);
}

// A hidden element cannot be pressed. Before the first tick that is usually the scene's own
// start-up still to come (a level shows its transition then), so say how to wait for it.
std::string HeadlessRunner::HiddenBecause(const Entity& target, const std::string& path) const {
  const Entity* inactive = &target;
  // The walk goes on to the root instead of stopping at the first inactive entity, so the
  // outermost one is named. If both a panel and the canvas above it are inactive, the message
  // names the canvas, since showing the panel alone would not help.
  for (const Entity* at = &target; at; at = at->Parent()) {
    if (!at->ActiveSelf()) inactive = at;
  }
  std::string message = "'" + path + "' is hidden";
  if (inactive != &target) message += " ('" + inactive->Path() + "' is inactive)";
  if (_ticks == 0)
    message += "; no tick has run yet, and the scene's first tick may show it: put 'ticks 1' before the click";
  return message;
}

// One row a script command: adding one is a row here and the function it names.
HeadlessRunner::CommandFunction HeadlessRunner::CommandFor(ScriptCommand::Kind kind) {
  using Kind = ScriptCommand::Kind;
  struct Row {
    Kind kind;
    CommandFunction run;
  };
  static constexpr Row Commands[] = {
      {Kind::Wait, &HeadlessRunner::WaitCommand},
      {Kind::Ticks, &HeadlessRunner::TicksCommand},
      {Kind::Tap, &HeadlessRunner::TapCommand},
      {Kind::TapScreen, &HeadlessRunner::TapCommand},
      {Kind::Down, &HeadlessRunner::PointerCommand},
      {Kind::Move, &HeadlessRunner::PointerCommand},
      {Kind::Up, &HeadlessRunner::UpCommand},
      {Kind::Click, &HeadlessRunner::ClickCommand},
      {Kind::Key, &HeadlessRunner::KeyCommand},
      {Kind::Dump, &HeadlessRunner::DumpCommand},
      {Kind::ExpectLog, &HeadlessRunner::ExpectLogCommand},
      {Kind::ExpectField, &HeadlessRunner::ExpectFieldCommand},
      {Kind::ExpectScene, &HeadlessRunner::ExpectSceneCommand},
      {Kind::ExpectTimeScale, &HeadlessRunner::ExpectTimeScaleCommand},
      {Kind::ExpectAudio, &HeadlessRunner::ExpectClipCommand},
      {Kind::ExpectPlaying, &HeadlessRunner::ExpectClipCommand},
      {Kind::ExpectSilent, &HeadlessRunner::ExpectClipCommand},
      {Kind::ExpectSetting, &HeadlessRunner::ExpectSettingCommand},
      {Kind::ExpectCount, &HeadlessRunner::ExpectCountCommand},
      {Kind::Screenshot, &HeadlessRunner::ScreenshotCommand},
      {Kind::Quit, &HeadlessRunner::QuitCommand},
  };
  // Rows in the order of the kinds, every kind once: a kind added without its row fails to compile.
  static_assert(std::size(Commands) == static_cast<std::size_t>(Kind::Quit) + 1);
  static_assert([] {
    for (std::size_t i = 0; i < std::size(Commands); ++i) {
      if (Commands[i].kind != static_cast<Kind>(i)) return false;
    }
    return true;
  }());
  // The kind's number is used directly as the index, which holds only because the assertions above
  // tie the order of the rows to the order of the enum.
  return Commands[static_cast<std::size_t>(kind)].run;
}

void HeadlessRunner::Execute(const ScriptCommand& command) { (this->*CommandFor(command.kind))(command); }

void HeadlessRunner::WaitCommand(const ScriptCommand& command) {
  // Whole ticks of --dt; a wait shorter than one tick still runs one.
  const double ticks = command.seconds / _options.dt;
  // Rounds up: 1 s at a dt of 0.3 is 3.33 ticks and runs 4. The subtraction keeps a quotient that
  // round-off left a hair above 3 from becoming 4. Zero or negative seconds run nothing.
  RunTicks(command.seconds <= 0 ? 0 : std::max(1, static_cast<int>(std::ceil(ticks - 1e-9))));
}

void HeadlessRunner::TicksCommand(const ScriptCommand& command) { RunTicks(command.count); }

// A press and its release take one tick each, so the scene sees both states; with both changes
// before a single tick the press would be lost. Tap gives a world point, which is converted, while
// TapScreen's point is used as it is.
void HeadlessRunner::TapCommand(const ScriptCommand& command) {
  _frame.pointerScreen = command.kind == ScriptCommand::Kind::Tap ? ToScreen(command.point) : command.point;
  _frame.pointerHeld = true;
  RunTicks(1);
  _frame.pointerHeld = false;
  RunTicks(1);
}

void HeadlessRunner::PointerCommand(const ScriptCommand& command) {
  _frame.pointerScreen = ToScreen(command.point);
  // Move keeps the held state as it was, so moves between a down and an up drag, and moves without
  // a down only shift the pointer.
  _frame.pointerHeld = command.kind == ScriptCommand::Kind::Down ? true : _frame.pointerHeld;
  RunTicks(1);
}

// The pointer is released where the last command left it, as its position is not touched.
void HeadlessRunner::UpCommand(const ScriptCommand&) {
  _frame.pointerHeld = false;
  RunTicks(1);
}

// Resolves the path to a screen point and then presses and releases as a tap does. Each check that
// fails returns before _frame changes, so a failed click runs no tick.
void HeadlessRunner::ClickCommand(const ScriptCommand& command) {
  Entity* target = _scene.Find(command.path);
  if (!target) {
    Fail(command, "command-failed", "click: no entity '" + command.path + "'");
    return;
  }
  if (!target->ActiveInHierarchy()) {
    Fail(command, "command-failed", "click: " + HiddenBecause(*target, command.path));
    return;
  }
  std::optional<Vec2> centre = UISystem::ClickPoint(*target);
  if (!centre) {
    Fail(command, "command-failed", "click: '" + command.path + "' is not a user-interface element");
    return;
  }
  // A finger at the centre would press whatever is drawn on top there, so the click would too.
  if (const Entity* cover = _scene.System<UISystem>().CoveringEntity(*target, *centre)) {
    Fail(command, "command-failed", "click: '" + command.path + "' is covered by '" + cover->Path() + "'");
    return;
  }
  _frame.pointerScreen = *centre;
  _frame.pointerHeld = true;
  RunTicks(1);
  _frame.pointerHeld = false;
  RunTicks(1);
}

void HeadlessRunner::KeyCommand(const ScriptCommand& command) {
  _frame.keysHeld.insert(command.name);
  // A count of 0 still holds the key for one tick, so that the scene can see it.
  RunTicks(std::max(1, command.count));
  // No tick follows here, so the scene learns of the release only in the next tick that some later
  // command runs.
  _frame.keysHeld.erase(command.name);
}

void HeadlessRunner::DumpCommand(const ScriptCommand& command) {
  // Stays null when the command gives no path, and then the dump is not narrowed to one entity.
  const Entity* only = nullptr;
  if (!command.path.empty()) {
    only = _scene.Find(command.path);
    if (!only) {
      Fail(command, "command-failed", "dump: no entity '" + command.path + "'");
      return;
    }
  }
  Trace("dump", DumpScene(_scene, only));
}

void HeadlessRunner::ExpectLogCommand(const ScriptCommand& command) {
  if (_runTrace->LogContained(command.name)) return;
  Fail(command, "expect-failed", "expected a log line containing '" + command.name + "'");
}

void HeadlessRunner::ExpectFieldCommand(const ScriptCommand& command) {
  Entity* entity = _scene.Find(command.path);
  if (!entity) {
    Fail(command, "expect-failed", "no entity '" + command.path + "'");
    return;
  }
  std::string error;
  const OrderedJson actual = DumpField(*entity, command.behaviour, command.field, error);
  // The error text, not the value, tells whether the field could be read, so it is checked before
  // the comparison.
  if (!error.empty()) {
    Fail(command, "expect-failed", error);
  } else if (!SameValue(actual, OrderedJson(command.value))) {
    Fail(command, "expect-failed",
         command.path + " " + command.behaviour + "." + command.field + " is " + actual.dump() + ", expected " +
             OrderedJson(command.value).dump(),
         OrderedJson{{"expected", OrderedJson(command.value)}, {"actual", actual}});
  }
}

// Serves three kinds of expectation, each with its own branch. A clip that started and has since
// ended satisfies ExpectAudio and ExpectSilent, but not ExpectPlaying.
void HeadlessRunner::ExpectClipCommand(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  // Started at all, or sounding now (a start with no stop yet).
  const bool started = _audio->HasStarted(command.name);
  const bool playing = _audio->IsSounding(command.name);
  if (command.kind == Kind::ExpectAudio && !started) {
    Fail(command, "expect-failed", "expected the clip '" + command.name + "' to have started");
  } else if (command.kind == Kind::ExpectPlaying && !playing) {
    Fail(command, "expect-failed", "expected the clip '" + command.name + "' to be playing");
  } else if (command.kind == Kind::ExpectSilent && playing) {
    Fail(command, "expect-failed", "expected the clip '" + command.name + "' to be silent");
  }
}

void HeadlessRunner::ExpectSettingCommand(const ScriptCommand& command) {
  const bool stored = SettingsStore::HasKey(command.name);
  // A setting that is not stored becomes JSON null instead of 0, so expecting 0 fails on it and
  // the message can say "unset".
  const OrderedJson actual = stored ? OrderedJson(SettingsStore::GetInt(command.name, 0)) : OrderedJson();
  if (actual != OrderedJson(command.value)) {
    const auto describe = [](const OrderedJson& value) { return value.is_null() ? std::string("unset") : value.dump(); };
    Fail(command, "expect-failed",
         "the setting '" + command.name + "' is " + describe(actual) + ", expected " + describe(OrderedJson(command.value)),
         OrderedJson{{"expected", OrderedJson(command.value)}, {"actual", actual}});
  }
}

// The count must match exactly; a count of 0 checks that no such entity is left.
void HeadlessRunner::ExpectCountCommand(const ScriptCommand& command) {
  const std::size_t count = _scene.FindAll(command.path).size();
  if (count != static_cast<std::size_t>(command.count)) {
    Fail(command, "expect-failed",
         "there are " + std::to_string(count) + " live entities '" + command.path + "', expected " +
             std::to_string(command.count),
         OrderedJson{{"expected", command.count}, {"actual", count}});
  }
}

void HeadlessRunner::ExpectSceneCommand(const ScriptCommand& command) {
  if (Application::ActiveSceneName() != command.name) {
    Fail(command, "expect-failed",
         "the active scene is '" + Application::ActiveSceneName() + "', expected '" + command.name + "'");
  }
}

void HeadlessRunner::ExpectTimeScaleCommand(const ScriptCommand& command) {
  // Uses the tolerance of field values, so a scale held as a float still matches the decimal
  // number written in the script.
  if (!SameValue(OrderedJson(Time::Scale()), OrderedJson(command.value))) {
    Fail(command, "expect-failed",
         "the time scale is " + RoundFloats(OrderedJson(Time::Scale())).dump() + ", expected " +
             OrderedJson(command.value).dump());
  }
}

void HeadlessRunner::ScreenshotCommand(const ScriptCommand& command) {
  const std::string error = Screenshot(command.path);
  if (!error.empty()) Fail(command, "command-failed", "screenshot: " + error);
}

// Sets only _stopped, so Run keeps its initial reason "quit" and counts no failure.
void HeadlessRunner::QuitCommand(const ScriptCommand&) { _stopped = true; }

// Runs to the end and returns the process exit code. Reaching the time limit is a failure for a
// script, whose remaining commands never ran, but the normal end of a run without one.
int HeadlessRunner::Run() {
  std::string reason = "quit";
  if (_options.hasScript) {
    std::size_t next = 0;
    while (next < _options.script.size() && !_stopped && !Application::QuitRequested()) {
      Execute(_options.script[next++]);
    }
    // Only a command's ticks can set _timedOut here, so at least one command has run and next - 1
    // is the one that was cut short.
    if (_timedOut) {
      reason = "max-seconds";
      ++_failures;
      std::fprintf(stderr, "%s:%d: the time limit of %g s ended the run before the script did\n",
                   _options.scriptName.c_str(), _options.script[next - 1].line, _options.maxSeconds.value_or(0));
    } else if (_framesDone) {
      reason = "frames";
    } else if (!_stopped && !Application::QuitRequested()) {
      reason = "script-end";
    }
  } else {
    while (!_stopped) RunTicks(1);
    reason = Application::QuitRequested() ? "quit" : _framesDone ? "frames" : "max-seconds";
  }
  // Scenes that failed to load count as failures too, so a script whose expectations all hold can
  // still exit with 1.
  const int exitCode = (_failures > 0 || Application::LoadFailures() > 0) ? 1 : 0;
  Trace("end", OrderedJson{{"reason", reason},
                           {"ticks", _ticks},
                           {"failures", _failures + Application::LoadFailures()},
                           {"exitCode", exitCode}});
  if (_trace) _trace->Flush();
  return exitCode;
}

}  // namespace tw
