/*
 * Pins down how argument lists become options, which message a bad list earns, and that the help
 * text and the README agree. The parsing tests run tables of cases: a good case starts from a
 * default CommandLine and applies its expected changes, a bad one names a piece of the error text.
 * The last two tests take the text of UsageText() apart, one to see that options are described,
 * the other to compare it with the README's section. The tests share no state, so they can run in
 * any order.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tw {
namespace {

using Args = std::vector<std::string>;
using Mode = CommandLine::Mode;

// Brackets around each argument make blanks and empty values visible in a failure: {"--dt", "
// 0.5"} becomes "[--dt] [ 0.5]". An empty list gives an empty string.
std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + ("[" + arg + "]");
  return text;
}

// The checks are EXPECTs, so one run shows each field that differs instead of stopping at the
// first. Numbers in seconds are compared exactly, which means the parsed text must give the same
// double as the literal in the case.
void ExpectSame(const CommandLine& actual, const CommandLine& expected) {
  EXPECT_EQ(actual.mode, expected.mode);
  EXPECT_EQ(actual.scene, expected.scene);
  EXPECT_EQ(actual.scriptFile, expected.scriptFile);
  EXPECT_EQ(actual.traceFile, expected.traceFile);
  EXPECT_EQ(actual.dt, expected.dt);
  EXPECT_EQ(actual.seed, expected.seed);
  EXPECT_EQ(actual.maxSeconds, expected.maxSeconds);
  EXPECT_EQ(actual.dataDirs, expected.dataDirs);
  EXPECT_EQ(actual.assetDirs, expected.assetDirs);
  EXPECT_EQ(actual.settingsFile, expected.settingsFile);
  EXPECT_EQ(actual.size, expected.size);
  EXPECT_EQ(actual.screenshotAfter, expected.screenshotAfter);
  EXPECT_EQ(actual.screenshotFile, expected.screenshotFile);
  EXPECT_EQ(actual.verbose, expected.verbose);
}

TEST(CommandLineTest, GoodCommandLines) {
  struct Case {
    Args args;
    // Storing a change rather than a whole CommandLine keeps a case down to what its arguments
    // affect; what it leaves alone is expected at its default.
    std::function<void(CommandLine&)> expect;  // applied to a default CommandLine
  };
  const Case cases[] = {
      {{}, [](CommandLine&) {}},
      {{"--scene", "Menu"}, [](CommandLine& c) { c.scene = "Menu"; }},
      {{"--scene=Level 2"}, [](CommandLine& c) { c.scene = "Level 2"; }},
      {{"--seed", "0", "--settings", "/tmp/s.json"},
       [](CommandLine& c) {
         c.seed = 0;
         c.settingsFile = "/tmp/s.json";
       }},
      {{"--headless", "--scene", "Level1", "--script", "run.txt", "--trace", "-", "--dt", "0.02", "--seed",
        "18446744073709551615", "--max-seconds", "30"},
       [](CommandLine& c) {
         c.mode = Mode::Headless;
         c.scene = "Level1";
         c.scriptFile = "run.txt";
         c.traceFile = "-";
         c.dt = 0.02;
         // The largest 64-bit unsigned value, 2^64 - 1. It does not fit a signed type, hence the
         // ull suffix; one more is among the bad cases.
         c.seed = 18446744073709551615ull;
         c.maxSeconds = 30.0;
       }},
      // Options in any order, = forms, the top end of --dt, and a value that starts with --
      // when glued on with =.
      {{"--dt=0.1", "--trace=-", "--max-seconds=0.5", "--headless", "--script=--odd-name"},
       [](CommandLine& c) {
         c.mode = Mode::Headless;
         // The upper limit itself is accepted, while 0.11 is refused among the bad cases.
         c.dt = 0.1;
         c.traceFile = "-";
         c.maxSeconds = 0.5;
         // Glued on with =, the value may look like an option. As a separate argument it may not:
         // "--script" followed by "--trace" is an error in the bad cases.
         c.scriptFile = "--odd-name";
       }},
      {{"--headless", "--dt", "1e-3", "--seed", "007"},
       [](CommandLine& c) {
         c.mode = Mode::Headless;
         c.dt = 0.001;
         // Leading zeros are allowed in a seed, but a 0x prefix is not.
         c.seed = 7;
       }},
      {{"--data", "base", "--data=mod", "--data", "base"},
       [](CommandLine& c) {
         // Repeated directories add up in the order given, and a duplicate is kept, unlike an
         // option such as --seed, which may be given only once.
         c.dataDirs = {"base", "mod", "base"};
       }},
      // A window run takes a size, a trace and a screenshot; a headless one a size for its screenshots.
      {{"--size", "1920x1080", "--trace", "t.jsonl", "--screenshot-after", "2.5", "shot.png"},
       [](CommandLine& c) {
         c.size = CommandLine::Size{1920, 1080};
         c.traceFile = "t.jsonl";
         c.screenshotAfter = 2.5;
         // This option takes two values, the seconds and then the file.
         c.screenshotFile = "shot.png";
       }},
      {{"--screenshot-after=0", "-", "--size=1x16384"},
       [](CommandLine& c) {
         // Zero is the least delay allowed. With the = form only the seconds are glued on, and the
         // file is still the next argument.
         c.screenshotAfter = 0.0;
         c.screenshotFile = "-";
         // Both ends of the range for a side, 1 and 16384, are included; the bad cases try 0 and
         // 16385.
         c.size = CommandLine::Size{1, 16384};
       }},
      // A window run may play a script, stop after some frames and write their statistics.
      {{"--script", "build.txt", "--frames", "2000", "--frame-stats", "frames.json"},
       [](CommandLine& c) {
         c.scriptFile = "build.txt";
         c.frames = 2000;
         c.frameStatsFile = "frames.json";
       }},
      {{"--headless", "--frames=1"},
       [](CommandLine& c) {
         c.mode = Mode::Headless;
         c.frames = 1;
       }},
      {{"--headless", "--size", "320x180"},
       [](CommandLine& c) {
         c.mode = Mode::Headless;
         c.size = CommandLine::Size{320, 180};
       }},
      {{"--verbose"}, [](CommandLine& c) { c.verbose = true; }},
      {{"--headless", "--verbose"},
       [](CommandLine& c) {
         c.mode = Mode::Headless;
         c.verbose = true;
       }},
      {{"lint"}, [](CommandLine& c) { c.mode = Mode::Lint; }},
      {{"lint", "--data", "d1", "--data", "d2"},
       [](CommandLine& c) {
         c.mode = Mode::Lint;
         c.dataDirs = {"d1", "d2"};
       }},
      {{"lint", "--assets", "a1", "--assets=a2"},
       [](CommandLine& c) {
         c.mode = Mode::Lint;
         c.assetDirs = {"a1", "a2"};
       }},
      // --help and --version win over anything, errors included; the first one given wins.
      {{"--help"}, [](CommandLine& c) { c.mode = Mode::Help; }},
      {{"-h"}, [](CommandLine& c) { c.mode = Mode::Help; }},
      {{"--version"}, [](CommandLine& c) { c.mode = Mode::Version; }},
      {{"--bogus", "--dt", "abc", "-h"}, [](CommandLine& c) { c.mode = Mode::Help; }},
      {{"lint", "--script", "x", "--version"}, [](CommandLine& c) { c.mode = Mode::Version; }},
      {{"--version", "--help"}, [](CommandLine& c) { c.mode = Mode::Version; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const CommandLineResult result = ParseCommandLine(c.args);
    // An ASSERT, because the options are dereferenced below. It ends the whole test, so the cases
    // after a failing one are not run.
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_TRUE(result.error.empty());
    // A fresh default for each case, so no expectation carries over from the case before.
    CommandLine expected;
    c.expect(expected);
    ExpectSame(*result.options, expected);
  }
}

// Each case passes when the message contains the given piece, so a message may say more than its
// case spells out. A refused list must also yield no options at all.
TEST(CommandLineTest, BadCommandLinesNameTheOptionAndWhatWasExpected) {
  struct Case {
    Args args;
    std::string error;  // a substring of the message
  };
  // The opening that the --dt cases share; each case adds the refused value in quotes, as in "got
  // 'abc'". The quotes keep a leading blank, as in ' 0.5', visible.
  const std::string dtExpects =
      "--dt expects a number of seconds from 0.0001 to 0.1 (the longest tick the engine runs), got ";
  const std::string seedExpects = "--seed expects an unsigned integer from 0 to 18446744073709551615, got ";
  const std::string maxExpects = "--max-seconds expects a number of seconds greater than 0, got ";
  const std::string sizeExpects =
      "--size expects a picture size in pixels such as 1280x720, each side from 1 to 16384, "
      "got ";
  // This one stops before "got" because its endings differ: " after it" when a value is missing,
  // both values in quotes when they are wrong, and "got an empty value" when nothing follows the
  // =.
  const std::string shotExpects = "--screenshot-after expects S FILE, a number of seconds of at least 0 and a PNG file";
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=3"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"Menu"}, "unexpected argument 'Menu'"},
      {{"--headless", "lint"}, "unexpected argument 'lint'"},
      {{"lint", "lint"}, "unexpected argument 'lint'"},
      {{"--scene"}, "--scene expects a scene name after it"},
      {{"--headless", "--script", "--trace", "t"}, "--script expects an input script file after it"},
      {{"--scene="}, "--scene expects a scene name, got an empty value"},
      {{"--headless", "--dt", "abc"}, dtExpects + "'abc'"},
      {{"--headless", "--dt", "0"}, dtExpects + "'0'"},
      {{"--headless", "--dt", "0.11"}, dtExpects + "'0.11'"},
      {{"--headless", "--dt", "-0.1"}, dtExpects + "'-0.1'"},
      {{"--headless", "--dt", "0.02s"}, dtExpects + "'0.02s'"},
      {{"--headless", "--dt", "nan"}, dtExpects + "'nan'"},
      {{"--headless", "--dt", " 0.5"}, dtExpects + "' 0.5'"},
      {{"--seed", "-1"}, seedExpects + "'-1'"},
      {{"--seed", "12x"}, seedExpects + "'12x'"},
      {{"--seed", "0x10"}, seedExpects + "'0x10'"},
      {{"--seed", "18446744073709551616"}, seedExpects + "'18446744073709551616'"},
      {{"--seed", "1.0"}, seedExpects + "'1.0'"},
      {{"--headless", "--max-seconds", "0"}, maxExpects + "'0'"},
      {{"--headless", "--max-seconds=-3"}, maxExpects + "'-3'"},
      {{"--headless", "--max-seconds", "inf"}, maxExpects + "'inf'"},
      {{"--headless=yes"}, "--headless takes no value, got 'yes'"},
      {{"--seed", "1", "--seed=2"}, "--seed is given twice"},
      {{"--headless", "--headless"}, "--headless is given twice"},
      {{"--dt", "0.02"}, "--dt only applies to headless runs; add --headless"},
      {{"--frames", "0"}, "--frames expects a whole number of frames from 1 to 1000000000, got '0'"},
      {{"--frames", "2.5"}, "--frames expects a whole number"},
      {{"--headless", "--frame-stats", "f.json"}, "--frame-stats cannot be used in a headless run"},
      {{"--max-seconds", "3"}, "--max-seconds only applies to headless runs"},
      {{"lint", "--script", "x"}, "--script cannot be used with lint, which takes only --data DIR"},
      {{"lint", "--headless"}, "--headless cannot be used with lint"},
      {{"lint", "--scene", "Menu"}, "--scene cannot be used with lint"},
      {{"lint", "--settings", "s.json"}, "--settings cannot be used with lint"},
      {{"lint", "--seed", "3"}, "--seed cannot be used with lint"},
      {{"--size", "1280"}, sizeExpects + "'1280'"},
      {{"--size", "0x720"}, sizeExpects + "'0x720'"},
      {{"--size", "1280x"}, sizeExpects + "'1280x'"},
      {{"--size", "16385x720"}, sizeExpects + "'16385x720'"},
      {{"--size", "-5x7"}, sizeExpects + "'-5x7'"},
      {{"--size", "12.5x7"}, sizeExpects + "'12.5x7'"},
      {{"--size", "1280X720"}, sizeExpects + "'1280X720'"},
      {{"lint", "--size", "10x10"}, "--size cannot be used with lint"},
      {{"lint", "--verbose"}, "--verbose cannot be used with lint"},
      {{"--verbose=yes"}, "--verbose takes no value, got 'yes'"},
      {{"--screenshot-after", "3"}, shotExpects + " after it"},
      {{"--screenshot-after", "3", "--size", "10x10"}, shotExpects + " after it"},
      {{"--screenshot-after"}, shotExpects + " after it"},
      {{"--screenshot-after", "soon", "shot.png"}, shotExpects + ", got 'soon' 'shot.png'"},
      {{"--screenshot-after", "-1", "shot.png"}, shotExpects + ", got '-1' 'shot.png'"},
      {{"--screenshot-after=", "shot.png"}, shotExpects + ", got an empty value"},
      {{"--headless", "--screenshot-after", "1", "shot.png"},
       "--screenshot-after cannot be used in a headless run; put the script command screenshot FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const CommandLineResult result = ParseCommandLine(c.args);
    EXPECT_FALSE(result.options.has_value());
    // EXPECTs let the loop go on to the remaining cases, and the full message is printed because
    // the expected piece alone would not show what was said instead.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
}

TEST(CommandLineTest, UsageListsEveryOptionOnItsOwnLine) {
  const std::string usage = UsageText();
  for (const char* option : {"--headless", "--scene NAME", "--script FILE", "--trace FILE", "--dt S", "--seed N",
                             "--max-seconds S", "--data DIR", "--settings FILE", "--size WxH", "--screenshot-after S FILE",
                             "--verbose", "--frames N", "--frame-stats FILE", "-h, --help", "--version", "lint"}) {
    const std::size_t at = usage.rfind(option);  // the table comes after the forms
    // Without the position the search for the line's end would mean nothing, so a missing option
    // stops the test here.
    ASSERT_NE(at, std::string::npos) << option;
    const std::size_t lineEnd = usage.find('\n', at);
    // The rest of the line must be longer than the spelling plus two characters. For "--dt S", 6
    // long, at least 9 are needed: the spelling, a gap of two and one character of description.
    EXPECT_GT(lineEnd - at, std::string(option).size() + 2) << option << " has no description";
  }
}

// The README's command line is what a player reads first: its forms and its table of options must
// say what --help says, word for word (the README's code marks aside).
TEST(CommandLineTest, TheReadmeShowsTheUsageOfHelp) {
  // The README is looked for one level above the shipped data directory, whose path the build
  // supplies as a macro.
  const std::filesystem::path readme = std::filesystem::path(TIDEWATCH_SHIPPED_DATA_DIR) / ".." / "README.md";
  std::ifstream in(readme);
  ASSERT_TRUE(in) << readme;
  std::string forms;
  std::map<std::string, std::string> rows;  // "--dt S" -> its meaning
  std::string line;
  bool inSection = false, inForms = false;
  while (std::getline(in, line)) {
    // The section runs from its exact heading to the next line starting with "## ". A "### "
    // heading does not match that prefix and so stays inside the section.
    if (line.starts_with("## ")) inSection = line == "## Command line";
    if (!inSection) continue;
    if (line.starts_with("```")) {
      // The fence line only flips the state and is not collected, so forms holds just the lines
      // between the fences.
      inForms = !inForms;
    } else if (inForms) {
      // The two blanks match the indentation of the forms in the help text, which is kept there
      // when they are collected.
      forms += "  " + line + "\n";
    } else if (line.starts_with("| `")) {
      // The row's first bar has no blank before it, so this finds the bar between the cells. For
      // "| `--dt S` | Tick |", 19 characters long, split is 10: the option is 8 characters from
      // position 2, and the meaning 19 - 10 - 5 = 4 characters from position 13, which drops the
      // closing " |". The table's heading and rule are skipped, as they do not start with a code
      // mark.
      const std::size_t split = line.find(" | ");
      std::string option = line.substr(2, split - 2);
      std::erase(option, '`');
      std::string meaning = line.substr(split + 3, line.size() - split - 5);
      std::erase(meaning, '`');
      rows[option] = meaning;
    }
  }

  std::map<std::string, std::string> described;
  std::istringstream usage(UsageText());
  std::string usageForms;
  bool inOptions = false;
  while (std::getline(usage, line)) {
    // The heading ends the forms and starts the table without being collected. Before it, only
    // indented lines count as forms.
    if (line.starts_with("Options")) {
      inOptions = true;
    } else if (!inOptions && line.starts_with("  ")) {
      usageForms += line + "\n";
    } else if (inOptions) {
      // Starting at 6 steps over an indentation of up to six blanks, which would otherwise be
      // taken for the gap. In "      --dt S  Tick" the gap is found at 12. Each line after the
      // heading must hold a spelling and a meaning: on a blank line the last substr would be given
      // npos and throw.
      const std::size_t gap = line.find("  ", 6);  // after the spelling, which may start with blanks
      std::string option = line.substr(0, gap);
      option.erase(0, option.find_first_not_of(' '));
      described[option] = line.substr(line.find_first_not_of(' ', gap));
    }
  }
  // The forms must agree in order as well as wording. The options are compared as maps, so the
  // rows may stand in a different order in the two places.
  EXPECT_EQ(forms, usageForms);
  EXPECT_EQ(rows, described);
}

}  // namespace
}  // namespace tw
