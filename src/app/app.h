#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw {

// The whole program behind main(): parses the command line, registers the behaviour types, picks
// the backend and runs the loop. `registerTypes` adds the game's behaviour types (a test runner
// passes its own). Returns the process exit code: 0 fine, 1 failed run or bad level data,
// 2 bad command line or no way to run.
int RunApp(const std::vector<std::string>& args, const std::function<void()>& registerTypes = {});

}  // namespace tw
