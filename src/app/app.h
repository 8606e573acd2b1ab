#pragma once

#include <string>
#include <vector>

namespace tw {

// The whole program behind main(): parses the command line, picks the backend, runs the loop.
// Returns the process exit code.
int RunApp(const std::vector<std::string>& args);

}  // namespace tw
