#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace tw {

// What the program was asked to do. Parsing has no side effects: main() acts on the result.
struct CommandLine {
  enum class Mode { Window, Headless, Lint, Help, Version };
  struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };

  Mode mode = Mode::Window;
  std::string scene;                         // empty: the first scene of the build order
  std::string scriptFile;                    // --script FILE
  std::string traceFile;                     // --trace FILE, "-" means standard output
  double dt = 1.0 / 60.0;                    // --dt S: real seconds per headless tick, 0.0001 <= S <= 0.1
  std::uint64_t seed = Random::DefaultSeed;  // --seed N
  std::optional<double> maxSeconds;          // --max-seconds S: stop after S seconds of real time
  std::vector<std::string> dataDirs;         // --data DIR, repeatable, in the order given
  std::vector<std::string> assetDirs;        // --assets DIR, repeatable: assets only tests use
  std::string settingsFile;                  // --settings FILE
  std::optional<Size> size;                  // --size WxH: window size, or headless screenshot size
  std::optional<double> screenshotAfter;     // --screenshot-after S FILE: seconds of real time...
  std::string screenshotFile;                // ...and the PNG to write then
  bool verbose = false;                      // --verbose: the log's normal lines on standard error too
  std::optional<std::uint64_t> frames;       // --frames N: stop after N frames (ticks)
  std::string frameStatsFile;                // --frame-stats FILE: what each window frame cost
};

struct CommandLineResult {
  std::optional<CommandLine> options;  // set on success
  std::string error;                   // on failure: the option and what it expected
};

// `args` excludes argv[0].
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

// The --help text: the forms, then every option with a one-line description.
std::string UsageText();

}  // namespace tw
