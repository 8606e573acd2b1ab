/*
 * Turns the argument list into either a filled set of options or a single error message, and
 * writes the help text, both from one table with a row for each option. Arguments are read left to
 * right into a shared state: a row tells how many values its option takes, and the row's own
 * function checks them and stores the result. The mode is settled only after the last argument,
 * because --headless may follow the options that depend on it, and the options given are checked
 * against it then. Nothing is printed or opened here; the caller gets the text and acts on it.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tw {

namespace {

using Mode = CommandLine::Mode;

// The modes in which an option means something.
enum ModeBits : unsigned { InWindow = 1u << 0, InHeadless = 1u << 1, InLint = 1u << 2 };
// A new mode bit has to be added here too, or --data and --assets would be refused in that mode.
constexpr unsigned InAnyMode = InWindow | InHeadless | InLint;

// Declared ahead because ParseState points at table rows while a row's function takes a
// ParseState.
struct Option;

// What one pass over the arguments gathers. The mode stays spread over three fields until Finish
// ranks them: help or version first, then lint, then headless, and the window when none is set.
struct ParseState {
  CommandLine line;
  bool headless = false;
  std::optional<Mode> helpOrVersion;  // the first of --help / --version given
  bool lint = false;
  // Table rows in the order given, each entered once its values pass ValuesProblem and before its
  // own function runs. The pointer identifies the option, so an alias and the full name count as
  // the same one.
  std::vector<const Option*> given;
  std::string error;  // the first problem; parsing goes on, as a --help further on still wins

  void Fail(std::string message) {
    if (error.empty()) error = std::move(message);
  }
};

// Stores values already known to be non-empty; false when they are not what the option expects.
// `second` is empty but for an option that takes two values ("S FILE").
using Apply = bool (*)(ParseState&, std::string_view value, std::string_view second);

// The table fills these by position, so the order of the fields matters. Its functions capture
// nothing, which is what lets them convert to the plain Apply pointer.
struct Option {
  std::string_view name;
  std::string_view alias;      // a short spelling, or empty
  std::string_view valueName;  // empty for a flag; "S FILE" for an option that takes two
  std::string_view expects;    // finishes "--dt expects ..." in errors
  unsigned modes;
  // When false, a second use is an error even with the same value. The rows that set it either add
  // to a list (--data, --assets) or keep the first answer (--help, --version).
  bool repeatable;
  // On false, ReadOption quotes the value in its message, so the function of a flag, which has no
  // value to quote, must return true.
  Apply apply;
  std::string_view description;
};

// The whole text must be one finite number: 0.5s is refused because reading stops before its end,
// 1e400 for its range, and inf and nan, which from_chars accepts, by isfinite. The callers rely on
// that last test, since a nan would slip through their comparisons with < and >.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// One entry an option: adding one (say --size WxH) is a row here and a field in CommandLine.
constexpr Option Options[] = {
    {"--headless", "", "", "", InHeadless, false,
     [](ParseState& s, std::string_view, std::string_view) {
       s.headless = true;
       return true;
     },
     "run without a window or sound device; time advances by --dt a tick"},
    {"--scene", "", "NAME", "a scene name", InWindow | InHeadless, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       s.line.scene = v;
       return true;
     },
     "start in scene NAME, not the first of the build order"},
    {"--script", "", "FILE", "an input script file", InWindow | InHeadless, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       s.line.scriptFile = v;
       return true;
     },
     "drive the run with the input script in FILE (in a window: drawn there, a tick a frame)"},
    {"--trace", "", "FILE", "a trace file, or - for standard output", InWindow | InHeadless, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       s.line.traceFile = v;
       return true;
     },
     "write the trace (JSON lines) to FILE, or to standard output for -"},
    {"--dt", "", "S", "a number of seconds from 0.0001 to 0.1 (the longest tick the engine runs)", InHeadless, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       const std::optional<double> dt = ParseNumber(v);
       // Below a ten-thousandth of a second a run's ticks would outlast any machine.
       if (!dt || *dt < 0.0001 || *dt > 0.1) return false;
       s.line.dt = *dt;
       return true;
     },
     "advance real time by S seconds a tick, 0.0001 <= S <= 0.1 (default 1/60)"},
    {"--seed", "", "N", "an unsigned integer from 0 to 18446744073709551615", InWindow | InHeadless, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       const char* end = v.data() + v.size();
       // Written straight into the result: 12x leaves 12 in the field, but the false returned
       // becomes an error and Finish then hands out none of this line. A minus sign is not read
       // for an unsigned type, and a number above the range comes back as an error.
       const auto [stop, error] = std::from_chars(v.data(), end, s.line.seed);
       return error == std::errc() && stop == end;
     },
     "seed the random numbers; same seed, data and script: same run"},
    {"--max-seconds", "", "S", "a number of seconds greater than 0", InHeadless, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       const std::optional<double> seconds = ParseNumber(v);
       if (!seconds || *seconds <= 0) return false;
       s.line.maxSeconds = *seconds;
       return true;
     },
     "stop after S seconds of real time"},
    {"--data", "", "DIR", "a folder of level data", InAnyMode, true,
     [](ParseState& s, std::string_view v, std::string_view) {
       s.line.dataDirs.emplace_back(v);
       return true;
     },
     "read level data from DIR; later folders add or replace files"},
    {"--assets", "", "DIR", "a folder of runtime assets", InAnyMode, true,
     [](ParseState& s, std::string_view v, std::string_view) {
       s.line.assetDirs.emplace_back(v);
       return true;
     },
     "read more sprite sheets and sound clips from DIR, beside the shipped ones"},
    {"--settings", "", "FILE", "a settings file", InWindow | InHeadless, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       s.line.settingsFile = v;
       return true;
     },
     "keep the settings in FILE, not in the user's config folder"},
    {"--size", "", "WxH", "a picture size in pixels such as 1280x720, each side from 1 to 16384", InWindow | InHeadless,
     false,
     [](ParseState& s, std::string_view v, std::string_view) {
       // Splits at the first x: 1280x720 gives 1280 and 720, while 1280x720x3 leaves 720x3 as the
       // height, which is refused because the number ends before the text does.
       const std::size_t x = v.find('x');
       if (x == std::string_view::npos) return false;
       // Gives 0 for whatever it refuses, which cannot be mistaken for a good side as those start
       // at 1.
       const auto side = [](std::string_view text) -> int {
         int value = 0;
         const char* end = text.data() + text.size();
         const auto [stop, error] = std::from_chars(text.data(), end, value);
         return error == std::errc() && stop == end && !text.empty() && value >= 1 && value <= 16384 ? value : 0;
       };
       const int width = side(v.substr(0, x));
       const int height = side(v.substr(x + 1));
       if (width == 0 || height == 0) return false;
       s.line.size = CommandLine::Size{width, height};
       return true;
     },
     "open the window at WxH pixels (default 1280x720); headless, the size screenshots are taken at"},
    {"--screenshot-after", "", "S FILE", "a number of seconds of at least 0 and a PNG file", InWindow, false,
     [](ParseState& s, std::string_view seconds, std::string_view file) {
       const std::optional<double> after = ParseNumber(seconds);
       if (!after || *after < 0) return false;
       s.line.screenshotAfter = *after;
       s.line.screenshotFile = file;
       return true;
     },
     "after S seconds of real time write the window's picture to FILE (PNG) and play on"},
    {"--verbose", "", "", "", InWindow | InHeadless, false,
     [](ParseState& s, std::string_view, std::string_view) {
       s.line.verbose = true;
       return true;
     },
     "also write the log's normal lines to standard error (errors always go there)"},
    {"--frames", "", "N", "a whole number of frames from 1 to 1000000000", InWindow | InHeadless, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       // Read into a local first, so the field changes only for a count within the range.
       std::uint64_t frames = 0;
       const char* end = v.data() + v.size();
       const auto [stop, error] = std::from_chars(v.data(), end, frames);
       if (error != std::errc() || stop != end || frames < 1 || frames > 1000000000) return false;
       s.line.frames = frames;
       return true;
     },
     "stop after N frames (headless: ticks), as at a quit"},
    {"--frame-stats", "", "FILE", "a file for the frame statistics (JSON)", InWindow, false,
     [](ParseState& s, std::string_view v, std::string_view) {
       s.line.frameStatsFile = v;
       return true;
     },
     "write what every frame cost (times, draw calls, texture switches, memory) to FILE"},
    {"--help", "-h", "", "", InAnyMode, true,
     [](ParseState& s, std::string_view, std::string_view) {
       if (!s.helpOrVersion) s.helpOrVersion = Mode::Help;
       return true;
     },
     "print this help and exit"},
    {"--version", "", "", "", InAnyMode, true,
     [](ParseState& s, std::string_view, std::string_view) {
       if (!s.helpOrVersion) s.helpOrVersion = Mode::Version;
       return true;
     },
     "print the version and exit"},
};

constexpr std::string_view LintCommand = "lint";

// Matches whole names only, so a shortened --head is unknown. The pointer goes into the table,
// which lives as long as the program, so ParseState can keep it.
const Option* FindOption(std::string_view name) {
  for (const Option& option : Options) {
    if (name == option.name || (!option.alias.empty() && name == option.alias)) return &option;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// "--data DIR": what lint accepts, from the table so it cannot drift.
std::string LintOptionsText() {
  // With the present table this gives "--data DIR, --assets DIR". Skipping options without a value
  // drops --help and --version, which carry the lint bit as well.
  std::string text;
  for (const Option& option : Options) {
    if ((option.modes & InLint) == 0 || option.valueName.empty()) continue;
    if (!text.empty()) text += ", ";
    text += std::string(option.name) + " " + std::string(option.valueName);
  }
  return text;
}

// Help and Version have no bit of their own and answer with all of them. Finish returns before it
// would ask about these two.
unsigned BitOf(Mode mode) {
  switch (mode) {
    case Mode::Window: return InWindow;
    case Mode::Headless: return InHeadless;
    case Mode::Lint: return InLint;
    case Mode::Help:
    case Mode::Version: break;
  }
  return InAnyMode;
}

// Expects an option already known not to fit the mode and does not check that itself. The cases
// with specific advice come before the general sentence at the end.
std::string WrongModeError(const Option& option, Mode mode) {
  const std::string name(option.name);
  if (mode == Mode::Lint) {
    return name + " cannot be used with lint, which takes only " + LintOptionsText();
  }
  // --dt and --max-seconds end here: they fit a headless run, so adding --headless is enough to
  // make them valid.
  if (mode == Mode::Window && (option.modes & InHeadless) != 0) {
    return name + " only applies to headless runs; add --headless";
  }
  if (mode == Mode::Headless && option.name == "--screenshot-after") {
    return name + " cannot be used in a headless run; put the script command screenshot FILE where the picture is wanted";
  }
  return name + " cannot be used in a " + (mode == Mode::Window ? "window" : "headless") + " run";
}

// Views into the argument strings, which must outlive them. An absent value differs from an empty
// one: --data as the last argument has none, --data= has an empty one, and ValuesProblem words the
// two differently.
struct OptionValues {
  std::optional<std::string_view> value;
  std::optional<std::string_view> second;  // of an option that takes two
};

// The space is the whole test: "S FILE" takes two, "WxH" takes one. The valueName of an option
// with one value must therefore not contain a space.
bool TakesTwo(const Option& option) { return option.valueName.find(' ') != std::string_view::npos; }

// The option's values: after its '=', or the arguments that follow it (`i` moves past them).
OptionValues TakeValues(const Option& option, const std::vector<std::string>& args, std::size_t& i) {
  const std::string_view arg = args[i];
  const std::size_t equals = arg.find('=');
  // A following "--..." is the next option, not this one's value; "-" is a value.
  const auto nextIsValue = [&] { return i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--"); };
  OptionValues values;
  if (equals != std::string_view::npos) {
    // Taken even for a flag, so that ValuesProblem can refuse --verbose=1.
    values.value = arg.substr(equals + 1);
  } else if (!option.valueName.empty() && nextIsValue()) {
    // A flag never gets here, so the word after it is read as an argument of its own. A single
    // dash does not stop a value: --max-seconds -1 reaches the range check and is reported with
    // the -1 quoted.
    values.value = args[++i];
  }
  // The second value is the next argument even when the first came after an '=', so
  // --screenshot-after=2 shot.png gives 2 and shot.png. This leaves i on the last argument used,
  // and the loop in ParseCommandLine steps past it.
  if (TakesTwo(option) && values.value && nextIsValue()) values.second = args[++i];
  return values;
}

// "--dt expects ...", the start of every message about an option's values.
std::string ExpectsText(const Option& option) {
  // With two values their names come first: "--screenshot-after expects S FILE, a number of
  // seconds of at least 0 and a PNG file".
  return std::string(option.name) + " expects " + (TakesTwo(option) ? std::string(option.valueName) + ", " : std::string()) +
         std::string(option.expects);
}

// What is wrong with the number or the emptiness of the values; empty when nothing is.
std::string ValuesProblem(const Option& option, const OptionValues& values) {
  // Once these checks pass, a flag has no value and every other option has all of its values, none
  // of them empty. ReadOption counts on that when it calls apply and when it quotes a refused
  // value.
  if (option.valueName.empty()) {
    return values.value ? std::string(option.name) + " takes no value, got " + Quoted(*values.value) : std::string();
  }
  if (!values.value || (TakesTwo(option) && !values.second)) return ExpectsText(option) + " after it";
  if (values.value->empty() || (values.second && values.second->empty())) {
    return ExpectsText(option) + ", got an empty value";
  }
  return {};
}

// A word that is not an option: the command lint, first of all, or a mistake.
void ReadWord(ParseState& state, std::string_view arg, std::size_t i) {
  // The command counts only as the very first argument; after an option, lint is an unexpected
  // word like any other.
  if (i == 0 && arg == LintCommand) {
    state.lint = true;
  } else {
    state.Fail("unexpected argument " + Quoted(arg) +
               "; expected an option starting with -- or, first of all, the command lint");
  }
}

// The option at args[i] and its values (`i` moves past them), applied to the state.
void ReadOption(ParseState& state, const std::vector<std::string>& args, std::size_t& i) {
  const std::string_view arg = args[i];
  // Without an '=' find gives npos and substr keeps the whole argument; --dt=0.02 leaves --dt.
  const std::string_view name = arg.substr(0, arg.find('='));
  const Option* option = FindOption(name);
  if (option == nullptr) {
    state.Fail("unknown option " + Quoted(name) + "; see --help for the options");
    // How many values an unknown option takes cannot be told, so i stays put and a value after it
    // is read as a stray word. That complaint comes too late to replace this one.
    return;
  }
  const OptionValues values = TakeValues(*option, args, i);
  if (std::string problem = ValuesProblem(*option, values); !problem.empty()) {
    state.Fail(std::move(problem));
    return;
  }
  if (!option->repeatable && std::find(state.given.begin(), state.given.end(), option) != state.given.end()) {
    state.Fail(std::string(option->name) + " is given twice; give it once");
    return;
  }
  state.given.push_back(option);
  if (!option->apply(state, values.value.value_or(std::string_view()), values.second.value_or(std::string_view()))) {
    state.Fail(ExpectsText(*option) + ", got " + Quoted(*values.value) +
               (values.second ? " " + Quoted(*values.second) : std::string()));
  }
}

// Once every argument is read: --help or --version, else the mode, every option checked against it.
CommandLineResult Finish(ParseState& state) {
  CommandLineResult result;
  if (state.helpOrVersion) {
    // A fresh CommandLine with only the mode set: what other options stored and any error are
    // dropped, so --dt 9 --help still shows the help.
    result.options.emplace().mode = *state.helpOrVersion;
    return result;
  }
  // lint outranks --headless, so "lint --headless" is answered with --headless not being usable
  // with lint.
  const Mode mode = state.lint ? Mode::Lint : state.headless ? Mode::Headless : Mode::Window;
  for (const Option* option : state.given) {
    // Fail keeps an earlier message, so an unknown option or a bad value is reported ahead of a
    // wrong mode. With several misplaced options, the one given first is named.
    if ((option->modes & BitOf(mode)) == 0) state.Fail(WrongModeError(*option, mode));
  }
  if (!state.error.empty()) {
    result.error = std::move(state.error);
    return result;
  }
  state.line.mode = mode;
  // Moves the line out of the state, which must not be read for options afterwards.
  result.options = std::move(state.line);
  return result;
}

}  // namespace

// Expects the arguments without the program's own name, as lint is recognised at index 0 only. No
// arguments at all is valid and means a window run with the defaults. The result holds either
// options or a message, never both.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseState state;
  // Keep going after an error: a --help further on still wins.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone - and an empty argument are words here, though - is accepted as the value of an
    // option such as --trace.
    if (!arg.starts_with("-") || arg == "-") {
      ReadWord(state, arg, i);
    } else {
      ReadOption(state, args, i);
    }
  }
  return Finish(state);
}

// The usage lines are fixed text, so a new command must be added by hand; the option list follows
// the table, row by row.
std::string UsageText() {
  std::string text =
      "Usage:\n"
      "  tidewatch [--scene NAME] [options]              play in a window\n"
      "  tidewatch --headless [--scene NAME] [options]   run without a window, for scripts and tests\n"
      "  tidewatch lint [--data DIR]...                  check the level data and exit\n"
      "  tidewatch --help | --version\n"
      "\n"
      "Options (--dt 0.02 and --dt=0.02 are the same):\n";

  const auto spelling = [](const Option& option) {
    // Four spaces fill the place of "-h, ", so the long names line up.
    std::string s = option.alias.empty() ? "    " : std::string(option.alias) + ", ";
    s += option.name;
    if (!option.valueName.empty()) s += " " + std::string(option.valueName);
    return s;
  };
  // The longest spelling sets the column for all rows. Now it is --screenshot-after S FILE: 4 + 18
  // + 1 + 6 = 29 characters, padded to 31, so with the two leading spaces each description starts
  // after 33.
  std::size_t width = 0;
  for (const Option& option : Options) width = std::max(width, spelling(option).size());

  for (const Option& option : Options) {
    std::string left = spelling(option);
    // Only ever pads, never cuts, because width is the maximum over the same spellings.
    left.resize(width + 2, ' ');
    // --headless itself needs no such note.
    const bool headlessOnly = option.modes == InHeadless && !option.valueName.empty();
    // Options that work in both kinds of run get no note.
    const char* where = headlessOnly ? " (headless)" : option.modes == InWindow ? " (window)" : "";
    text += "  " + left + std::string(option.description) + where + "\n";
  }
  return text;
}

}  // namespace tw
