#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/vec.h"

namespace tw {

// One line of a headless input script, parsed but not yet run. The runner gives it meaning
// against the live game; this side only checks that the line is well formed.
// clang-tidy 14 finds a throw in the implicit moves, which only move strings, numbers and JSON values,
// each of them noexcept.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct ScriptCommand {
  enum class Kind {
    Wait,
    Ticks,
    Tap,
    TapScreen,
    Down,
    Move,
    Up,
    Click,
    Key,
    Dump,
    ExpectLog,
    ExpectField,
    ExpectScene,
    ExpectTimeScale,
    ExpectAudio,
    ExpectPlaying,
    ExpectSilent,
    ExpectSetting,
    ExpectCount,
    Screenshot,
    Quit
  };
  Kind kind = Kind::Quit;
  int line = 0;           // 1-based source line
  double seconds = 0;     // Wait
  int count = 0;          // Ticks, Key ticks, ExpectCount
  Vec2 point;             // Tap, TapScreen, Down, Move
  std::string path;       // Click, Dump (empty = whole scene), ExpectField/ExpectCount entity path,
                          // Screenshot file
  std::string name;       // Key name, ExpectScene name, ExpectLog text, ExpectAudio/Playing/Silent clip,
                          // ExpectSetting key
  std::string behaviour;  // ExpectField
  std::string field;      // ExpectField
  nlohmann::json value;   // ExpectField, ExpectTimeScale (number), ExpectSetting (integer, or null: unset)
  std::string text;       // the line as written, without its comment, for messages
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;  // "file:line: what was expected, got '...'", every bad line
};

// Parses a whole script. Bad lines do not stop the parse, so one run reports all of them.
ScriptParseResult ParseInputScript(std::string_view text, std::string_view fileName);

// The command in script form; parsing the result gives the same command back.
std::string DescribeScriptCommand(const ScriptCommand& command);

}  // namespace tw
