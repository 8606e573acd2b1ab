#pragma once

#include "engine/automation/headless_runner.h"

namespace tw {

class SceneSource;
class TraceWriter;
struct CommandLine;

// Loads the first scene (--scene, or the build order's first) and plays the runner's script on
// it: a headless run, or a window run with --script whose runner draws every tick in the window.
// Returns the runner's exit code, or 1 when there is no scene to start or it fails to load.
int RunScript(const CommandLine& options, SceneSource& data, TraceWriter* trace, HeadlessRunner::Options run);

}  // namespace tw
