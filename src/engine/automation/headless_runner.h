#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/input_script.h"
#include "engine/input/input.h"

namespace tw {

class Entity;
class RecordingAudioDevice;
class RenderDevice;
class RunTrace;
class Scene;
class TraceWriter;

// Drives a scene without window or sound device: real time advances by a fixed dt per tick,
// input comes from a script through the same path a finger uses, and everything worth seeing
// goes to the trace.
class HeadlessRunner {
 public:
  struct Options {
    double dt = 1.0 / 60.0;
    std::optional<double> maxSeconds;  // of real time; a run without a script defaults to 60
    std::vector<ScriptCommand> script;
    std::string scriptName;  // for messages
    bool hasScript = false;
    std::optional<std::uint64_t> maxTicks;  // stop after this many ticks, as at a quit
    // A window run that plays a script: called around each tick (events, the frame's statistics).
    std::function<void()> beforeTick;
    std::function<void()> afterTick;
    // Whether the runner records the sound (else the caller has installed a device).
    bool recordAudio = true;
  };

  // Makes the off-screen renderer that `screenshot FILE` draws the frame with, at the screen's
  // size; null with `error` when it cannot. The app installs its backend's; without one a
  // screenshot fails. Installing another (or none) lets the renderer made so far go at once.
  using OffscreenRenderer = std::function<std::unique_ptr<RenderDevice>(int width, int height, std::string& error)>;
  static void SetOffscreenRenderer(OffscreenRenderer make);

  HeadlessRunner(Scene& scene, TraceWriter* trace, Options options);
  ~HeadlessRunner();

  // Runs to the end of the script, a quit, or the time limit. Returns the exit code: 0, or 1 when
  // an expectation or a command failed, a scene failed to load, or the limit cut the script short.
  int Run();

  // Ticks run so far.
  std::uint64_t Ticks() const { return _ticks; }

  static void Reset();

 private:
  // Each script command is one function, found by its kind in CommandFor's table.
  using CommandFunction = void (HeadlessRunner::*)(const ScriptCommand&);
  static CommandFunction CommandFor(ScriptCommand::Kind kind);
  void Execute(const ScriptCommand& command);
  void WaitCommand(const ScriptCommand& command);
  void TicksCommand(const ScriptCommand& command);
  void TapCommand(const ScriptCommand& command);      // tap and tap-screen
  void PointerCommand(const ScriptCommand& command);  // down and move
  void UpCommand(const ScriptCommand& command);
  void ClickCommand(const ScriptCommand& command);
  void KeyCommand(const ScriptCommand& command);
  void DumpCommand(const ScriptCommand& command);
  void ExpectLogCommand(const ScriptCommand& command);
  void ExpectFieldCommand(const ScriptCommand& command);
  void ExpectClipCommand(const ScriptCommand& command);  // expect audio, playing and silent
  void ExpectSettingCommand(const ScriptCommand& command);
  void ExpectCountCommand(const ScriptCommand& command);
  void ExpectSceneCommand(const ScriptCommand& command);
  void ExpectTimeScaleCommand(const ScriptCommand& command);
  void ScreenshotCommand(const ScriptCommand& command);
  void QuitCommand(const ScriptCommand& command);
  void RunTicks(int count);
  std::string HiddenBecause(const Entity& target, const std::string& path) const;
  void Fail(const ScriptCommand& command, std::string_view kind, const std::string& message,
            const nlohmann::ordered_json& extra = nullptr);
  void Trace(std::string_view kind, const nlohmann::ordered_json& fields);
  Vec2 ToScreen(Vec2 world) const;
  bool TimeIsUp() const;
  std::string Screenshot(const std::string& file);  // an error message, empty on success

  Scene& _scene;
  TraceWriter* _trace;
  std::unique_ptr<RunTrace> _runTrace;           // log, scene and audio lines, as in a window run
  std::unique_ptr<RecordingAudioDevice> _audio;  // what would play, reported to the trace
  Options _options;
  InputFrame _frame;
  std::uint64_t _ticks = 0;
  int _failures = 0;
  bool _stopped = false;
  bool _timedOut = false;
  bool _framesDone = false;

  static OffscreenRenderer _makeOffscreen;
  static std::unique_ptr<RenderDevice> _offscreen;  // made on first use, again when the size changes
  static int _offscreenWidth;
  static int _offscreenHeight;
};

}  // namespace tw
