#pragma once

namespace tw {

class SceneSource;
class TraceWriter;
struct CommandLine;

// Plays in a window: opens it (at --size), feeds mouse, touch and keys to each tick, ticks the
// scene with the real time that passed, draws and presents every frame, plays the sound through
// the speakers (or in silence when there are none), and writes the trace when asked. Returns the
// exit code: 0 when the window was closed, 1 when the first scene or a screenshot failed, 2 when
// no window can be opened.
int RunWindow(const CommandLine& options, SceneSource& data, TraceWriter* trace);

}  // namespace tw
