/*
 * Pins down the line-based language that scripts a headless run: what each command parses to, how
 * it prints, and how bad lines are refused. Two helpers parse a single line, one expecting a
 * command and the other an error, and tables of cases run through them. Printed commands are
 * parsed again to show that printing keeps their meaning. The last tests feed in whole scripts, to
 * check line numbers and that parsing goes on after an error. Messages are mostly compared as
 * complete strings, so a change of wording in the parser has to be made here as well.
 */
#include "engine/automation/input_script.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Kind = ScriptCommand::Kind;

// Uses EXPECT because gtest's fatal assertions work only in functions that return void. The test
// therefore carries on after a failure, which is why the result is guarded and a default command
// is returned when there is none.
ScriptCommand ParseOne(std::string_view line) {
  const ScriptParseResult result = ParseInputScript(line, "run.txt");
  EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors[0]);
  EXPECT_EQ(result.commands.size(), 1u);
  return result.commands.empty() ? ScriptCommand{} : result.commands[0];
}

// With no error, or with several, it returns a text that matches no expected message. The caller's
// comparison then fails readably instead of indexing into an empty list.
std::string ParseError(std::string_view line) {
  const ScriptParseResult result = ParseInputScript(line, "run.txt");
  EXPECT_TRUE(result.commands.empty());
  return result.errors.size() == 1 ? result.errors[0] : "expected exactly one error";
}

struct GoodLine {
  const char* line;
  Kind kind;
  const char* described;  // the canonical script form
};

TEST(InputScriptTest, ParsesEveryCommandAndPrintsItBackInScriptForm) {
  // The two texts differ where printing settles on one form: "-0" becomes 0, "1e1" becomes 10, a
  // key held for one tick loses its count, a bare word used as a value gains quotes, and trailing
  // comments go. Log text keeps its double spaces. Quotes stay around an entity named "log" or
  // "count", because without them the line would read back as a different kind of expectation.
  const GoodLine cases[] = {
      {"wait 0.5", Kind::Wait, "wait 0.5"},
      {"wait 0", Kind::Wait, "wait 0"},
      {"wait -0", Kind::Wait, "wait 0"},
      {"ticks 0", Kind::Ticks, "ticks 0"},
      {"ticks 120", Kind::Ticks, "ticks 120"},
      {"ticks 2147483647", Kind::Ticks, "ticks 2147483647"},
      {"tap 1.5 -2", Kind::Tap, "tap 1.5 -2"},
      {"tap-screen 960 540", Kind::TapScreen, "tap-screen 960 540"},
      {"down -3 4", Kind::Down, "down -3 4"},
      {"move 1e1 .25", Kind::Move, "move 10 0.25"},
      {"up", Kind::Up, "up"},
      {"click Canvas/Menu/Play", Kind::Click, "click Canvas/Menu/Play"},
      {"click \"Canvas/Start Button\"", Kind::Click, "click \"Canvas/Start Button\""},
      {"key Escape", Kind::Key, "key Escape"},
      {"key Space 30", Kind::Key, "key Space 30"},
      {"key A 1", Kind::Key, "key A"},
      {"dump", Kind::Dump, "dump"},
      {"dump Level/Grid", Kind::Dump, "dump Level/Grid"},
      {"expect log wave 3  started", Kind::ExpectLog, "expect log wave 3  started"},
      {"expect log \"score # 10\"", Kind::ExpectLog, "expect log \"score # 10\""},
      {"expect Level/Base Base._lives 20", Kind::ExpectField, "expect Level/Base Base._lives 20"},
      {"expect Level/Base Base._state ready", Kind::ExpectField, "expect Level/Base Base._state \"ready\""},
      {"expect Level/Grid Grid._cells [1, 2,3]", Kind::ExpectField, "expect Level/Grid Grid._cells [1,2,3]"},
      {"expect \"log\" Logger._count 2", Kind::ExpectField, "expect \"log\" Logger._count 2"},
      {"expect scene MainMenu", Kind::ExpectScene, "expect scene MainMenu"},
      {"expect audio sfx/click", Kind::ExpectAudio, "expect audio sfx/click"},
      {"expect playing music/level", Kind::ExpectPlaying, "expect playing music/level"},
      {"expect silent sfx/electric_noise", Kind::ExpectSilent, "expect silent sfx/electric_noise"},
      {"expect timescale 2", Kind::ExpectTimeScale, "expect timescale 2"},
      {"expect setting LevelLock 2", Kind::ExpectSetting, "expect setting LevelLock 2"},
      {"expect setting Volume -3", Kind::ExpectSetting, "expect setting Volume -3"},
      {"expect setting LevelLock unset", Kind::ExpectSetting, "expect setting LevelLock unset"},
      {"expect count Sardine 0", Kind::ExpectCount, "expect count Sardine 0"},
      {"expect count \"Smoke Puff\" 3", Kind::ExpectCount, "expect count \"Smoke Puff\" 3"},
      {"expect \"count\" Counter._n 1", Kind::ExpectField, "expect \"count\" Counter._n 1"},
      {"screenshot out/menu.png", Kind::Screenshot, "screenshot out/menu.png"},
      {"quit", Kind::Quit, "quit"},
      {"  tap   1\t2  # go left", Kind::Tap, "tap 1 2"},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    const ScriptCommand command = ParseOne(c.line);
    EXPECT_EQ(command.kind, c.kind);
    // For example, "key A 1" prints as "key A". Parsing that fills in the count of 1 again, so the
    // second printing gives the same text.
    const std::string described = DescribeScriptCommand(command);
    EXPECT_EQ(described, c.described);
    // The printed form is only worth having if it reads back as the same command.
    EXPECT_EQ(DescribeScriptCommand(ParseOne(described)), described);
  }
}

// One struct serves all kinds of command, and the kind decides which field holds an argument. A
// screenshot's file and a counted entity go into path, while a key, a scene and a setting go into
// name.
TEST(InputScriptTest, FillsTheFieldsTheRunnerReads) {
  const ScriptCommand tap = ParseOne("tap -1.5 2.25 # corner");
  // Both numbers are exact in binary, so the point can be compared without a tolerance.
  EXPECT_EQ(tap.point, (Vec2{-1.5f, 2.25f}));
  EXPECT_EQ(tap.line, 1);
  // The text kept for messages leaves out the comment and the space before it.
  EXPECT_EQ(tap.text, "tap -1.5 2.25");

  EXPECT_DOUBLE_EQ(ParseOne("wait 0.75").seconds, 0.75);
  EXPECT_EQ(ParseOne("ticks 12").count, 12);

  const ScriptCommand key = ParseOne("key F11");
  EXPECT_EQ(key.name, "F11");
  // A key without a tick count is held for one tick.
  EXPECT_EQ(key.count, 1);

  // An empty path means that no entity was named. It cannot be confused with an argument, since
  // the table of bad lines shows an empty quoted path being refused for click.
  EXPECT_EQ(ParseOne("dump").path, "");
  EXPECT_EQ(ParseOne("dump Canvas/Hud").path, "Canvas/Hud");

  const ScriptCommand field = ParseOne("expect Level/Base Base._lives 20");
  // The word after the path is split at the dot, so "Base._lives" gives the behaviour "Base" and
  // the field "_lives".
  EXPECT_EQ(field.path, "Level/Base");
  EXPECT_EQ(field.behaviour, "Base");
  EXPECT_EQ(field.field, "_lives");
  EXPECT_EQ(field.value, nlohmann::json(20));

  const ScriptCommand scale = ParseOne("expect timescale 0.5");
  // Checked first because reading a double from a JSON value that is not a number throws.
  ASSERT_TRUE(scale.value.is_number_float());
  EXPECT_DOUBLE_EQ(scale.value.get<double>(), 0.5);

  EXPECT_EQ(ParseOne("expect scene Level1").name, "Level1");

  const ScriptCommand setting = ParseOne("expect setting LevelLock 2");
  EXPECT_EQ(setting.name, "LevelLock");
  EXPECT_EQ(setting.value, nlohmann::json(2));
  // An unset setting is held as JSON null, which no whole number can equal. The quoted word
  // "unset" is refused, as the table of bad lines shows.
  EXPECT_TRUE(ParseOne("expect setting LevelLock unset").value.is_null());

  const ScriptCommand count = ParseOne("expect count Towers/Harpoon 3");
  EXPECT_EQ(count.path, "Towers/Harpoon");
  EXPECT_EQ(count.count, 3);
  EXPECT_EQ(ParseOne("screenshot shot.png").path, "shot.png");
}

// A value that is valid JSON keeps its JSON type, and a plain word becomes a string. So null is
// the JSON null but "Null" is text. Not everything else passes as a word: the table of bad lines
// refuses 3x and asks for quotes.
TEST(InputScriptTest, ReadsFieldValuesAsJsonOrBareWords) {
  const struct {
    const char* value;
    nlohmann::json expected;
  } cases[] = {
      {"20", 20},
      {"20.0", 20.0},
      {"-0.5", -0.5},
      {"true", true},
      {"null", nullptr},
      {"\"20\"", "20"},
      {"\"two words\"", "two words"},
      {"ready", "ready"},
      {"Null", "Null"},
      {"[1, \"x y\", null]", nlohmann::json::array({1, "x y", nullptr})},
      {"[]", nlohmann::json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const ScriptCommand command = ParseOne(std::string("expect A B._c ") + c.value);
    // Comparing the values directly would not do, because nlohmann's equality converts between
    // whole and floating numbers and takes 20 and 20.0 as the same.
    EXPECT_EQ(command.value.dump(), c.expected.dump());  // 20, 20.0 and "20" all differ
  }
}

TEST(InputScriptTest, QuotesCarrySpacesHashesAndEscapes) {
  EXPECT_EQ(ParseOne(R"(click "a \"b\" \\c")").path, R"(a "b" \c)");
  // The first # is inside quotes and belongs to the name; the second starts a comment.
  EXPECT_EQ(ParseOne(R"(screenshot "shots/#1.png" # the first)").path, "shots/#1.png");
  // Quotes may open in the middle of a word, and the parts join into one path without them.
  EXPECT_EQ(ParseOne(R"(click Canvas/"Play Button")").path, "Canvas/Play Button");
  EXPECT_EQ(ParseOne(R"(click a\b)").path, R"(a\b)");  // outside quotes a backslash is plain

  // A quoted word is never a keyword, so an entity may be called "scene".
  const ScriptCommand field = ParseOne(R"(expect "scene" Scene._name x)");
  EXPECT_EQ(field.kind, Kind::ExpectField);
  // The second word must have the form of a behaviour and a field here, as it would after any
  // entity path.
  EXPECT_EQ(field.path, "scene");

  // Log text is one quoted token, or else the rest of the line as written.
  EXPECT_EQ(ParseOne(R"(expect log "  padded  ")").name, "  padded  ");
  // More words follow, so the quotes are part of the text and stay in it, as does the double
  // space. Only the comment and the space before it are cut.
  EXPECT_EQ(ParseOne(R"(expect log say "hi"  there # note)").name, R"(say "hi"  there)");

  // These need quoting or escaping to survive printing: padding at the ends, quotes inside the
  // text, and a backslash. Log text ends up in name and a click target in path, so both are
  // compared.
  for (const char* line : {R"(expect log "  padded  ")", R"(expect log say "hi"  there)", R"(click "a \"b\" \\c")"}) {
    SCOPED_TRACE(line);
    const ScriptCommand first = ParseOne(line);
    const ScriptCommand again = ParseOne(DescribeScriptCommand(first));
    EXPECT_EQ(again.name, first.name);
    EXPECT_EQ(again.path, first.path);
  }
}

// A usage message names what the command expects, then quotes the line without its comment, and
// may add a hint after a semicolon. Hints go only where they help: too many ticks gets one, but a
// large negative count gets the plain message, since it is wrong at any size.
TEST(InputScriptTest, RejectsBadLinesSayingWhatWasExpected) {
  // These shared texts are spelled out here instead of being taken from the parser, so a change
  // there shows up as a failure.
  const std::string known =
      "known commands: wait, ticks, tap, tap-screen, down, move, up, click, key, dump, expect, "
      "screenshot, quit";
  const std::string expectUsage =
      "expect expects log TEXT, scene NAME, timescale X, audio CLIP, playing CLIP, silent CLIP, "
      "setting KEY VALUE, count ENTITY/PATH N or ENTITY/PATH BehaviourType._field VALUE";
  const std::string settingUsage = "expect setting expects KEY and VALUE, a whole number or unset";
  const std::string countUsage = "expect count expects ENTITY/PATH and N, a whole number >= 0";
  const std::string valueUsage =
      "expect expects VALUE as JSON (number, true, false, \"string\", null, [array]) or a bare "
      "word";
  // 101 brackets, one more than the limit. The value is well-formed JSON, so only the depth check
  // can refuse it.
  const std::string deepValue = std::string(101, '[') + std::string(101, ']');
  const std::string deepLine = "expect Gate T._f " + deepValue;
  const struct {
    // A std::string because one case holds a NUL, which would end a C string early. That case
    // passes its length: 15 characters up to the 1, then the NUL and the x make 17.
    std::string line;
    // Holds the message without its file and line prefix. Byte positions in it count from 1: in
    // "expect log caf" followed by 0xc3, fourteen characters come first, so the bad byte is number
    // 15. That byte opens a sequence that is never completed.
    std::string error;
  } cases[] = {
      {deepLine, valueUsage + ", got '" + deepLine + "'; the value nests arrays and objects more than 100 deep"},
      {"tap 3", "tap expects two numbers X Y, got 'tap 3'"},
      {"tap 3 # the second is missing", "tap expects two numbers X Y, got 'tap 3'"},
      {"tap 1 2 3", "tap expects two numbers X Y, got 'tap 1 2 3'"},
      {"tap 1 2x", "tap expects two numbers X Y, got 'tap 1 2x'"},
      {"tap 0x10 1", "tap expects two numbers X Y, got 'tap 0x10 1'"},
      {"tap-screen 1 inf", "tap-screen expects two numbers PX PY, got 'tap-screen 1 inf'"},
      {"move nan 0", "move expects two numbers X Y, got 'move nan 0'"},
      {"down 1e39 0", "down expects two numbers X Y, got 'down 1e39 0'; too large for a point"},
      {"wait", "wait expects SECONDS, a number >= 0, got 'wait'"},
      {"wait -1", "wait expects SECONDS, a number >= 0, got 'wait -1'"},
      {"wait 1e999", "wait expects SECONDS, a number >= 0, got 'wait 1e999'"},
      {"ticks 1.5", "ticks expects N, a whole number >= 0, got 'ticks 1.5'"},
      {"ticks -1", "ticks expects N, a whole number >= 0, got 'ticks -1'"},
      {"ticks 99999999999",
       "ticks expects N, a whole number >= 0, got 'ticks 99999999999'; more ticks than a run can have (2147483647)"},
      {"ticks -99999999999", "ticks expects N, a whole number >= 0, got 'ticks -99999999999'"},
      {"up now", "up expects no arguments, got 'up now'"},
      {"quit 1", "quit expects no arguments, got 'quit 1'"},
      {"click", "click expects one entity path, got 'click'"},
      {"click \"\"", "click expects one entity path, got 'click \"\"'"},
      {"click a b", "click expects one entity path, got 'click a b'"},
      {"key", "key expects NAME and optionally TICKS, a whole number >= 1, got 'key'"},
      {"key A 0", "key expects NAME and optionally TICKS, a whole number >= 1, got 'key A 0'"},
      {"key A 1 2", "key expects NAME and optionally TICKS, a whole number >= 1, got 'key A 1 2'"},
      {"key A 2147483648",
       "key expects NAME and optionally TICKS, a whole number >= 1, got 'key A 2147483648'; more ticks than a run can have "
       "(2147483647)"},
      {"dump a b", "dump expects nothing or one entity path, got 'dump a b'"},
      {"screenshot", "screenshot expects one FILE, got 'screenshot'"},
      {"expect", expectUsage + ", got 'expect'"},
      {"expect Level/Base 20", expectUsage + ", got 'expect Level/Base 20'"},
      {"expect Level/Base lives 20",
       "expect expects BehaviourType._field after the entity path, got 'expect Level/Base lives "
       "20'; 'lives' has no behaviour type and field"},
      {"expect Level/Base Base. 20",
       "expect expects BehaviourType._field after the entity path, got 'expect Level/Base Base. "
       "20'; 'Base.' has no behaviour type and field"},
      {"expect A B._c 3x", valueUsage + ", got 'expect A B._c 3x'; '3x' is not valid JSON; quote "
                                        "it to compare as a string"},
      {"expect A B._c 1e999", valueUsage + ", got 'expect A B._c 1e999'; '1e999' is not valid "
                                           "JSON; quote it to compare as a string"},
      // Bytes that are not UTF-8 anywhere in a line, caught before anything compares or writes them.
      {"expect A B._c \"\xff\xfe\"", "expected text in UTF-8, but byte 16 (0xff) is not"},
      {"expect log caf\xc3", "expected text in UTF-8, but byte 15 (0xc3) is not"},
      {"click Gate/\xed\xa0\x80", "expected text in UTF-8, but byte 12 (0xed) is not"},
      // The JSON parser would stop at the NUL and compare 1.
      {std::string("expect A B._c 1\0x", 17), valueUsage + ", got 'expect A B._c 1" + std::string(1, '\0') + "x'; '1" +
                                                  std::string(1, '\0') +
                                                  "x' is not valid JSON; quote it to compare as a string"},
      {"expect A B._c [1,", valueUsage + ", got 'expect A B._c [1,'; '[1,' is not valid JSON; "
                                         "quote it to compare as a string"},
      {"expect A B._c two words", valueUsage + ", got 'expect A B._c two words'; quote a string that has spaces"},
      {"expect log", "expect log expects TEXT, got 'expect log'"},
      {"expect log \"\"", "expect log expects TEXT, got 'expect log \"\"'"},
      {"expect scene", "expect scene expects one NAME, got 'expect scene'"},
      {"expect playing", "expect playing expects one CLIP id, got 'expect playing'"},
      {"expect scene Main Menu", "expect scene expects one NAME, got 'expect scene Main Menu'"},
      {"expect timescale fast",
       "expect timescale expects X, a number >= 0, got 'expect timescale "
       "fast'"},
      {"expect timescale -1",
       "expect timescale expects X, a number >= 0, got 'expect timescale "
       "-1'"},
      {"expect setting LevelLock", settingUsage + ", got 'expect setting LevelLock'"},
      {"expect setting LevelLock 1.5", settingUsage + ", got 'expect setting LevelLock 1.5'"},
      {"expect setting LevelLock true", settingUsage + ", got 'expect setting LevelLock true'"},
      {"expect setting LevelLock \"unset\"", settingUsage + ", got 'expect setting LevelLock \"unset\"'"},
      {"expect count Sardine", countUsage + ", got 'expect count Sardine'"},
      {"expect count Sardine -1", countUsage + ", got 'expect count Sardine -1'"},
      {"expect count Sardine 2 3", countUsage + ", got 'expect count Sardine 2 3'"},
      {"tapp 1 2", "unknown command 'tapp' in 'tapp 1 2'; " + known},
      {"Quit", "unknown command 'Quit' in 'Quit'; " + known},
      {"click \"Canvas", "unterminated quote, got 'click \"Canvas'"},
      {R"(click "a\nb")", R"(unknown escape '\n' in quotes (only \" and \\ are allowed), got 'click "a\nb"')"},
  };
  // Two limits apply to numbers. 1e39 is a valid double but beyond the range of the floats a point
  // holds, so it gets a message of its own, while 1e999 is too large even for a double and is
  // refused as not being a number.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseError(c.line), "run.txt:1: " + c.error);
  }
}

TEST(InputScriptTest, CollectsEveryErrorAndKeepsLineNumbers) {
  const std::string script =
      "# warm-up\n"
      "\n"
      "wait 1\r\n"
      "tap 3\n"
      "   # an indented comment\n"
      "bogus\n"
      "quit";  // no newline at the end
  const ScriptParseResult result = ParseInputScript(script, "levels/run.txt");

  // The good commands come back even though other lines failed, so a caller has to look at the
  // errors before running them.
  ASSERT_EQ(result.commands.size(), 2u);
  EXPECT_EQ(result.commands[0].kind, Kind::Wait);
  EXPECT_EQ(result.commands[0].line, 3);
  // This line ends in "\r\n", and the carriage return must not stay in the text.
  EXPECT_EQ(result.commands[0].text, "wait 1");
  EXPECT_EQ(result.commands[1].kind, Kind::Quit);
  EXPECT_EQ(result.commands[1].line, 7);

  ASSERT_EQ(result.errors.size(), 2u);
  EXPECT_EQ(result.errors[0], "levels/run.txt:4: tap expects two numbers X Y, got 'tap 3'");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check. The list of known commands that follows is compared in the table of bad lines.
  EXPECT_EQ(result.errors[1].rfind("levels/run.txt:6: unknown command 'bogus'", 0), 0u);
}

// Having nothing to do is not an error. The cases cover no text, bare newlines, a lone comment,
// and blanks without a final newline.
TEST(InputScriptTest, EmptyScriptHasNoCommands) {
  for (const char* script : {"", "\n\n", "# only a comment\n", "   \t  "}) {
    const ScriptParseResult result = ParseInputScript(script, "run.txt");
    EXPECT_TRUE(result.commands.empty());
    EXPECT_TRUE(result.errors.empty());
  }
}

}  // namespace
}  // namespace tw
