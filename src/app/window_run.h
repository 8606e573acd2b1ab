#pragma once

#include <optional>

#include "engine/automation/headless_runner.h"

namespace tw {

class SceneSource;
class TraceWriter;
struct CommandLine;

// Plays in a window: opens it (at --size), feeds mouse, touch and keys to each tick, ticks the
// scene with the real time that passed, draws and presents every frame, plays the sound through
// the speakers (or in silence when there are none), and writes the trace when asked. Returns the
// exit code: 0 when the window was closed, 1 when the first scene or a screenshot failed, 2 when
// no window can be opened. With `script` (--script), the script drives the run instead of the mouse,
// a tick a frame at the script's fixed step, as headless, and the sound is recorded, not played.
// --frames N stops after N frames; --frame-stats FILE writes what each frame cost.
int RunWindow(const CommandLine& options, SceneSource& data, TraceWriter* trace,
              std::optional<HeadlessRunner::Options> script);

}  // namespace tw
