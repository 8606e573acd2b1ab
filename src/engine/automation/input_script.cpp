/*
 * Reads the text of an input script into a list of commands and writes a command back as one line
 * of script. ParseInputScript takes the text line by line: a line that is not UTF-8 is refused,
 * Split cuts the rest into words, and LineParser fills one command from those words or returns a
 * message. A bad line adds an error and parsing goes on, so one pass reports the bad lines
 * together. DescribeScriptCommand goes the other way, and its quoting helpers mirror the rules of
 * Split and ParseExpect, so a change to quotes, blanks or keywords has to be made on both sides.
 */
#include "engine/automation/input_script.h"

#include "engine/core/number_text.h"
#include "engine/core/utf8.h"
#include "engine/data/json_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

namespace tw {
namespace {

// Used only in the message for an unknown command. Parse matches the names by itself, so a new
// command has to be added there as well as here.
constexpr std::string_view KnownCommands =
    "wait, ticks, tap, tap-screen, down, move, up, click, key, dump, expect, screenshot, quit";

constexpr std::string_view ValueUsage =
    "expect expects VALUE as JSON (number, true, false, \"string\", null, [array]) or a bare word";

// A word with its quotes taken off and its escapes resolved, so `value` can be shorter than the
// text it came from. `begin` counts an opening quote as part of the word, which lets Rest return
// the quotes too.
struct Token {
  std::string value;
  std::size_t begin = 0;     // offset in the line, so commands can take "the rest of the line"
  bool quoted = false;       // some part was in quotes; a quoted word is never a keyword
  bool wholeQuoted = false;  // one quoted section and nothing around it: "a b"
};

// `line` and `code` are views into the caller's text, which must stay alive as long as this does.
// After an error `tokens` is empty, so Rest must not be called then.
struct SplitLine {
  std::string_view line;
  std::vector<Token> tokens;
  std::string_view code;    // the line without its comment and surrounding blanks
  std::size_t codeEnd = 0;  // where `code` ends in the line
  std::string error;

  // Everything from token `index` to the end of the code, as written.
  std::string_view Rest(std::size_t index) const { return line.substr(tokens[index].begin, codeEnd - tokens[index].begin); }
};

// The carriage return counts as blank because lines are cut at the newline alone: in a file with
// CRLF endings it would otherwise stick to the last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result is still a view into the same text, even when nothing is left of it. Split relies on
// that when it works out an offset from the two data pointers.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Goes through the line once, character by character, with two states: inside a word and inside
// quotes. Quotes do not end a word, they only switch off the meaning of blanks and '#', so a"b c"d
// is the single word `ab cd`.
SplitLine Split(std::string_view line) {
  SplitLine out;
  out.line = line;
  out.codeEnd = line.size();

  Token current;
  bool inToken = false;
  bool inQuotes = false;
  int quoteSections = 0;
  bool bareChars = false;
  auto finishToken = [&] {
    // Two sections side by side, as in "a""b", make the word `ab` but do not count as wholly
    // quoted, nor does x"a". Callers take the value of a wholly quoted word as a finished string
    // and otherwise go back to the raw text.
    current.wholeQuoted = quoteSections == 1 && !bareChars;
    out.tokens.push_back(std::move(current));
    current = Token{};
    inToken = false;
    quoteSections = 0;
    bareChars = false;
  };

  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Tested before the comment sign and the blanks, so that both are plain text between quotes.
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
      } else if (c == '\\' && i + 1 < line.size()) {
        // Steps over the escaped character here, so an escaped quote does not close the section. A
        // backslash at the very end of the line has nothing to escape; it is added as it stands
        // and the line then fails as unterminated.
        const char next = line[++i];
        if (next != '"' && next != '\\') {
          out.error = std::string("unknown escape '\\") + next + "' in quotes (only \\\" and \\\\ are allowed)";
          break;
        }
        current.value += next;
      } else {
        current.value += c;
      }
      continue;
    }
    // Starts a comment even when it directly follows a word: `up#now` is the command `up`. The
    // word before it is still open and is finished after the loop.
    if (c == '#') {
      out.codeEnd = i;
      break;
    }
    if (IsBlank(c)) {
      if (inToken) finishToken();
      continue;
    }
    // Set for an opening quote as well, before a character has been added. That is why "" gives a
    // word with an empty value instead of no word, and why the parsers test for empty values
    // besides counting arguments.
    if (!inToken) {
      inToken = true;
      current.begin = i;
    }
    if (c == '"') {
      inQuotes = true;
      current.quoted = true;
      ++quoteSections;
    } else {
      bareChars = true;
      current.value += c;
    }
  }
  // A bad escape leaves the loop with the quotes still open, so the first error is kept rather
  // than replaced by this one.
  if (out.error.empty() && inQuotes) out.error = "unterminated quote";
  // With broken quotes it is unclear where a comment would begin, so the message shows the whole
  // trimmed line.
  if (!out.error.empty()) {
    out.tokens.clear();
    out.code = Trim(line);
    return out;
  }
  // The last word has no blank after it to end it, as when the line ends or a comment starts right
  // there.
  if (inToken) finishToken();
  out.code = Trim(line.substr(0, out.codeEnd));
  // Moves the end back from the comment to the last character of code, counted from the start of
  // the line as Token::begin is. For `expect log hi  # x` it goes from 15 to 13, so Rest does not
  // return the two blanks.
  out.codeEnd = static_cast<std::size_t>(out.code.data() - line.data()) + out.code.size();
  return out;
}

// Complete and finite: "1.5x", "inf" and "nan" are all refused.
std::optional<double> ToNumber(std::string_view s) {
  double value = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = ParseFloating(s.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value + 0.0;  // no negative zero, so the command prints back as written
}

// The whole word must be digits, with an optional minus: "1.0", "+5" and "5x" are refused. A
// number too large for an int gives the same empty result, which BeyondIntRange can tell apart.
std::optional<int> ToWholeNumber(std::string_view s) {
  int value = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A count of ticks: a run counts them in an int, so a whole number beyond it is one no run can
// reach, and is told apart from a word that is no whole number at all.
constexpr std::string_view BeyondARun = "more ticks than a run can have (2147483647)";
// On overflow from_chars still moves its pointer past all the digits, so a pointer at the end
// means the word was nothing but a number. 2147483648 gives true; 99999999999x and -99999999999
// give false.
bool BeyondIntRange(std::string_view s) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc::result_out_of_range && ptr == s.data() + s.size() && !s.starts_with('-');
}

// A bare word that starts like a number or JSON but does not parse is almost surely a typo
// (3x, 1.2.3, [1,2), so it is refused instead of being compared as a string.
bool LooksLikeJson(std::string_view word) {
  if (word.empty()) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char c = word[0];
  if (digit(c) || c == '[' || c == '{') return true;
  // A sign or a point counts only with a digit behind it. +5 and .5, which JSON does not accept,
  // are thus refused as typos, while -fast stays a plain word.
  return (c == '-' || c == '+' || c == '.') && word.size() > 1 && digit(word[1]);
}

// Parses one split line into one command and keeps only references to both, so they must outlive
// it. The line must have at least one word, since Parse reads the first without a check. Each
// parser checks its arguments before it writes, so on an error the command is left as it was.
class LineParser {
 public:
  LineParser(const SplitLine& split, ScriptCommand& command) : _split(split), _t(split.tokens), _command(command) {}

  // Fills the command; returns the message (without file and line) when the line is bad.
  std::optional<std::string> Parse() {
    const std::string& name = _t[0].value;
    if (name == "wait") return ParseWait();
    if (name == "ticks") return ParseTicks();
    if (name == "tap") return ParsePoint(ScriptCommand::Kind::Tap, "tap expects two numbers X Y");
    if (name == "tap-screen") {
      return ParsePoint(ScriptCommand::Kind::TapScreen, "tap-screen expects two numbers PX PY");
    }
    if (name == "down") return ParsePoint(ScriptCommand::Kind::Down, "down expects two numbers X Y");
    if (name == "move") return ParsePoint(ScriptCommand::Kind::Move, "move expects two numbers X Y");
    if (name == "up") return ParseBare(ScriptCommand::Kind::Up, "up expects no arguments");
    if (name == "quit") return ParseBare(ScriptCommand::Kind::Quit, "quit expects no arguments");
    if (name == "click") {
      return ParseOneWord(ScriptCommand::Kind::Click, "click expects one entity path", _command.path);
    }
    // The file name goes into `path`, the same field that holds the entity for click, and
    // DescribeScriptCommand reads it from there.
    if (name == "screenshot") {
      return ParseOneWord(ScriptCommand::Kind::Screenshot, "screenshot expects one FILE", _command.path);
    }
    if (name == "key") return ParseKey();
    if (name == "dump") return ParseDump();
    if (name == "expect") return ParseExpect();
    return "unknown command '" + name + "' in '" + std::string(_split.code) +
           "'; known commands: " + std::string(KnownCommands);
  }

 private:
  // Counts the words after the command name. For expect its keyword is one of them, so `expect log
  // hi` has two. With no words at all the unsigned subtraction would wrap around.
  std::size_t Arguments() const { return _t.size() - 1; }

  // Appends the line as written but without its comment: `wait x  # y` ends in "got 'wait x'".
  std::string Expected(std::string_view usage, std::string_view detail = {}) const {
    std::string message = std::string(usage) + ", got '" + std::string(_split.code) + "'";
    if (!detail.empty()) message += "; " + std::string(detail);
    return message;
  }

  std::optional<std::string> ParseWait() {
    constexpr std::string_view usage = "wait expects SECONDS, a number >= 0";
    if (Arguments() != 1) return Expected(usage);
    const auto seconds = ToNumber(_t[1].value);
    if (!seconds || *seconds < 0) return Expected(usage);
    _command.kind = ScriptCommand::Kind::Wait;
    _command.seconds = *seconds;
    return std::nullopt;
  }

  std::optional<std::string> ParseTicks() {
    constexpr std::string_view usage = "ticks expects N, a whole number >= 0";
    if (Arguments() != 1) return Expected(usage);
    const auto count = ToWholeNumber(_t[1].value);
    // 3000000000 is a whole number and would make the usage text look wrong by itself, so such a
    // count gets the limit as an extra detail. -1 and abc get the usage alone.
    if (!count || *count < 0) return Expected(usage, BeyondIntRange(_t[1].value) ? BeyondARun : "");
    _command.kind = ScriptCommand::Kind::Ticks;
    _command.count = *count;
    return std::nullopt;
  }

  std::optional<std::string> ParsePoint(ScriptCommand::Kind kind, std::string_view usage) {
    if (Arguments() != 2) return Expected(usage);
    const auto x = ToNumber(_t[1].value);
    const auto y = ToNumber(_t[2].value);
    if (!x || !y) return Expected(usage);
    const Vec2 point{static_cast<float>(*x), static_cast<float>(*y)};
    // A finite double can still be too large for a float, which ends near 3.4e38: 1e39 passes
    // ToNumber and becomes infinity in the cast.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
      return Expected(usage, "too large for a point");
    }
    _command.kind = kind;
    _command.point = point;
    return std::nullopt;
  }

  std::optional<std::string> ParseBare(ScriptCommand::Kind kind, std::string_view usage) {
    if (Arguments() != 0) return Expected(usage);
    _command.kind = kind;
    return std::nullopt;
  }

  std::optional<std::string> ParseOneWord(ScriptCommand::Kind kind, std::string_view usage, std::string& target) {
    if (Arguments() != 1 || _t[1].value.empty()) return Expected(usage);
    _command.kind = kind;
    target = _t[1].value;
    return std::nullopt;
  }

  // TICKS defaults to 1, and DescribeScriptCommand leaves a count of 1 out, so `key a 1` is
  // printed back as `key a`.
  std::optional<std::string> ParseKey() {
    constexpr std::string_view usage = "key expects NAME and optionally TICKS, a whole number >= 1";
    if (Arguments() < 1 || Arguments() > 2 || _t[1].value.empty()) return Expected(usage);
    int ticks = 1;
    if (Arguments() == 2) {
      const auto count = ToWholeNumber(_t[2].value);
      if (!count || *count < 1) return Expected(usage, BeyondIntRange(_t[2].value) ? BeyondARun : "");
      ticks = *count;
    }
    _command.kind = ScriptCommand::Kind::Key;
    _command.name = _t[1].value;
    _command.count = ticks;
    return std::nullopt;
  }

  std::optional<std::string> ParseDump() {
    constexpr std::string_view usage = "dump expects nothing or one entity path";
    // An empty path stands for a dump without an entity, so `dump ""` is refused instead of
    // quietly meaning the same as `dump`.
    if (Arguments() > 1 || (Arguments() == 1 && _t[1].value.empty())) return Expected(usage);
    _command.kind = ScriptCommand::Kind::Dump;
    if (Arguments() == 1) _command.path = _t[1].value;
    return std::nullopt;
  }

  // Chooses by the second word, and only an unquoted one can be a keyword. An entity that is
  // itself called log is reached by quoting it: `expect "log" Type._field 1` goes on to
  // ParseExpectField. PathWord adds those quotes when a command is printed.
  std::optional<std::string> ParseExpect() {
    constexpr std::string_view usage =
        "expect expects log TEXT, scene NAME, timescale X, audio CLIP, playing CLIP, silent CLIP, "
        "setting KEY VALUE, count ENTITY/PATH N or ENTITY/PATH BehaviourType._field VALUE";
    if (Arguments() < 1) return Expected(usage);
    const Token& what = _t[1];
    if (!what.quoted && what.value == "log") return ParseExpectLog();
    if (!what.quoted && what.value == "scene") return ParseExpectScene();
    if (!what.quoted && what.value == "timescale") return ParseExpectTimeScale();
    if (!what.quoted && what.value == "audio") return ParseExpectClip(ScriptCommand::Kind::ExpectAudio, "audio");
    if (!what.quoted && what.value == "playing") return ParseExpectClip(ScriptCommand::Kind::ExpectPlaying, "playing");
    if (!what.quoted && what.value == "silent") return ParseExpectClip(ScriptCommand::Kind::ExpectSilent, "silent");
    if (!what.quoted && what.value == "setting") return ParseExpectSetting();
    if (!what.quoted && what.value == "count") return ParseExpectCount();
    // At least three, not exactly three, because a JSON value with blanks in it, such as [1, 2],
    // is split into several words.
    if (Arguments() < 3 || what.value.empty()) return Expected(usage);
    return ParseExpectField();
  }

  std::optional<std::string> ParseExpectLog() {
    constexpr std::string_view usage = "expect log expects TEXT";
    if (Arguments() < 2) return Expected(usage);
    // Unless the text is one quoted string, it is taken from the line as written: `a  b` keeps
    // both blanks and quotes inside longer text stay part of it. Joining the words again would
    // lose both.
    std::string text = Arguments() == 2 && _t[2].wholeQuoted ? _t[2].value : std::string(_split.Rest(2));
    if (text.empty()) return Expected(usage);
    _command.kind = ScriptCommand::Kind::ExpectLog;
    _command.name = std::move(text);
    return std::nullopt;
  }

  std::optional<std::string> ParseExpectScene() {
    constexpr std::string_view usage = "expect scene expects one NAME";
    if (Arguments() != 2 || _t[2].value.empty()) return Expected(usage);
    _command.kind = ScriptCommand::Kind::ExpectScene;
    _command.name = _t[2].value;
    return std::nullopt;
  }

  std::optional<std::string> ParseExpectClip(ScriptCommand::Kind kind, std::string_view word) {
    const std::string usage = "expect " + std::string(word) + " expects one CLIP id";
    if (Arguments() != 2 || _t[2].value.empty()) return Expected(usage);
    _command.kind = kind;
    _command.name = _t[2].value;
    return std::nullopt;
  }

  // Settings are whole numbers; `unset` expects the key not to be stored at all.
  std::optional<std::string> ParseExpectSetting() {
    constexpr std::string_view usage = "expect setting expects KEY and VALUE, a whole number or unset";
    if (Arguments() != 3 || _t[2].value.empty()) return Expected(usage);
    // A null value is how the command says that the key must not be stored. Quoted, "unset" is no
    // keyword, and as it is no number either the line is refused.
    if (!_t[3].quoted && _t[3].value == "unset") {
      _command.value = nullptr;
    } else if (const auto value = ToWholeNumber(_t[3].value)) {
      _command.value = *value;
    } else {
      return Expected(usage);
    }
    _command.kind = ScriptCommand::Kind::ExpectSetting;
    _command.name = _t[2].value;
    return std::nullopt;
  }

  std::optional<std::string> ParseExpectCount() {
    constexpr std::string_view usage = "expect count expects ENTITY/PATH and N, a whole number >= 0";
    if (Arguments() != 3 || _t[2].value.empty()) return Expected(usage);
    const auto count = ToWholeNumber(_t[3].value);
    if (!count || *count < 0) return Expected(usage);
    _command.kind = ScriptCommand::Kind::ExpectCount;
    _command.path = _t[2].value;
    _command.count = *count;
    return std::nullopt;
  }

  std::optional<std::string> ParseExpectTimeScale() {
    constexpr std::string_view usage = "expect timescale expects X, a number >= 0";
    if (Arguments() != 2) return Expected(usage);
    const auto scale = ToNumber(_t[2].value);
    if (!scale || *scale < 0) return Expected(usage);
    _command.kind = ScriptCommand::Kind::ExpectTimeScale;
    // Kept in the JSON `value`, not in `seconds`, and DescribeScriptCommand looks for it there.
    _command.value = *scale;
    return std::nullopt;
  }

  std::optional<std::string> ParseExpectField() {
    const std::string& member = _t[2].value;
    // Splits at the first dot, so in Mover._pos.x the behaviour is Mover and the field is _pos.x.
    // A dot at either end would leave one of the two names empty and is refused below.
    const std::size_t dot = member.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == member.size()) {
      return Expected("expect expects BehaviourType._field after the entity path",
                      "'" + member + "' has no behaviour type and field");
    }
    // A wholly quoted value is a string and never goes through the JSON parser: "5" is compared as
    // text, a bare 5 as a number. Only the two escapes that Split knows apply to it.
    if (Arguments() == 3 && _t[3].wholeQuoted) {
      _command.value = _t[3].value;
    } else {
      // The JSON parser needs the text as written, because the words have lost their quotes: ["a
      // b", 2] was split into `[a b,` and `2]`.
      const std::string_view rest = _split.Rest(3);
      // A value is compared, copied and written by code that walks it recursively.
      if (JsonTooDeepAt(std::string(rest)) != std::string::npos) {
        return Expected(ValueUsage,
                        "the value nests arrays and objects more than " + std::to_string(JsonMaxDepth) + " deep");
      }
      // The parser takes a NUL for the end of the text: "1\0x" would be compared as 1.
      nlohmann::json value = rest.find('\0') == std::string_view::npos ? nlohmann::json::parse(rest, nullptr, false)
                                                                       : nlohmann::json(nlohmann::json::value_t::discarded);
      // With exceptions switched off, the parser reports bad JSON as a discarded value. This comes
      // before the bare word, so true, null and 12 get their JSON types and only what fails here
      // can become a string.
      if (!value.is_discarded()) {
        _command.value = std::move(value);  // the JSON parser already refuses 1e999
      } else if (Arguments() == 3 && !_t[3].quoted) {
        if (LooksLikeJson(_t[3].value)) {
          return Expected(ValueUsage, "'" + _t[3].value + "' is not valid JSON; quote it to compare as a string");
        }
        // A single word that neither is JSON nor looks like it, such as Idle, becomes a string
        // without needing quotes.
        _command.value = _t[3].value;
      } else {
        return Expected(ValueUsage, "quote a string that has spaces");
      }
    }
    _command.kind = ScriptCommand::Kind::ExpectField;
    _command.path = _t[1].value;
    _command.behaviour = member.substr(0, dot);
    _command.field = member.substr(dot + 1);
    return std::nullopt;
  }

  const SplitLine& _split;
  const std::vector<Token>& _t;
  ScriptCommand& _command;
};

// These are the characters that Split gives a meaning outside quotes, and an empty word would
// vanish without them. A backslash is missing from the list because it is an ordinary character
// there.
bool NeedsQuotes(std::string_view word) { return word.empty() || word.find_first_of(" \t\r\"#") != std::string_view::npos; }

// Writes just the two escapes that Split accepts, so a"b becomes "a\"b" and reads back unchanged.
// Escaping anything else would make the line an error.
std::string Quoted(std::string_view word) {
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string Word(std::string_view word) { return NeedsQuotes(word) ? Quoted(word) : std::string(word); }

// The entity path of an expectation must not read back as one of the expect keywords.
std::string PathWord(std::string_view path) {
  // Must list the same words that ParseExpect tests for. A keyword missing here would turn a
  // printed field expectation into a different command when read again.
  if (path == "log" || path == "scene" || path == "timescale" || path == "audio" || path == "playing" || path == "silent" ||
      path == "setting" || path == "count") {
    return Quoted(path);
  }
  return Word(path);
}

// Log text is taken raw to the end of the line, so only what the raw form cannot carry
// needs the quotes.
std::string LogText(std::string_view text) {
  // Blanks inside the text survive the raw form, but Split would trim them at the ends, and a '#'
  // could start a comment. So `a  b` is written as it is and a text with a leading blank gets
  // quotes.
  const bool rawIsExact = !text.empty() && Trim(text) == text && text.find_first_of("\"#") == std::string_view::npos;
  return rawIsExact ? std::string(text) : Quoted(text);
}

// Passes the number on in its own type. Point coordinates are floats, and 0.1 widened to a double
// would be 0.10000000149 and more digits. The text ends at the returned pointer, so its length is
// taken from there.
template <typename Number> std::string FormatNumber(Number value) {
  char buffer[64];
  const auto result = FormatShortest(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatPoint(const char* name, Vec2 point) {
  return std::string(name) + " " + FormatNumber(point.x) + " " + FormatNumber(point.y);
}

}  // namespace

// Returns the good commands along with the errors, so a caller has to look at `errors` before it
// takes the list for the complete script. Lines count from 1, and blank and comment lines count
// too.
ScriptParseResult ParseInputScript(std::string_view text, std::string_view fileName) {
  ScriptParseResult result;
  int lineNumber = 0;
  std::size_t start = 0;
  // Includes the position just past the text, so a last line without a newline and an empty text
  // take the same path. After a final newline this adds one empty line, which has no words and is
  // skipped. The loop ends because `start` then lies one beyond the size.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    start = end + 1;

    const std::string prefix = std::string(fileName) + ":" + std::to_string(lineNumber) + ": ";
    // Every value a line gives is text the run compares, writes to the trace and echoes: bytes
    // that are not UTF-8 are a bad line here, not a failure halfway through the run.
    if (const std::size_t bad = FirstInvalidUtf8(line); bad != std::string_view::npos) {
      char byte[8];
      // Without the cast a char that is signed would be widened as a negative number, and byte
      // 0xff would print as 0xffffffff, cut off by the buffer.
      std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(line[bad]));
      result.errors.push_back(prefix + "expected text in UTF-8, but byte " + std::to_string(bad + 1) + " (" + byte +
                              ") is not");
      continue;
    }
    const SplitLine split = Split(line);
    if (!split.error.empty()) {
      result.errors.push_back(prefix + split.error + ", got '" + std::string(split.code) + "'");
      continue;
    }
    // Skips blank and comment-only lines, and so guarantees the first word that LineParser reads.
    if (split.tokens.empty()) continue;

    ScriptCommand command;
    command.line = lineNumber;
    // A copy, because split.code only points into the caller's text and the command may be kept
    // longer than that.
    command.text = std::string(split.code);
    if (auto error = LineParser(split, command).Parse()) {
      result.errors.push_back(prefix + *error);
    } else {
      result.commands.push_back(std::move(command));
    }
  }
  return result;
}

// Builds the line from the parsed fields, not from `text`, so it shows what was understood: `tap
// 1.50  2` comes back as `tap 1.5 2`.
std::string DescribeScriptCommand(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  switch (command.kind) {
    case Kind::Wait: return "wait " + FormatNumber(command.seconds);
    case Kind::Ticks: return "ticks " + std::to_string(command.count);
    case Kind::Tap: return FormatPoint("tap", command.point);
    case Kind::TapScreen: return FormatPoint("tap-screen", command.point);
    case Kind::Down: return FormatPoint("down", command.point);
    case Kind::Move: return FormatPoint("move", command.point);
    case Kind::Up: return "up";
    case Kind::Click: return "click " + Word(command.path);
    case Kind::Key: {
      std::string out = "key " + Word(command.name);
      if (command.count != 1) out += " " + std::to_string(command.count);
      return out;
    }
    case Kind::Dump: return command.path.empty() ? "dump" : "dump " + Word(command.path);
    case Kind::ExpectLog: return "expect log " + LogText(command.name);
    case Kind::ExpectField: {
      // Strings are quoted even when a bare word would do. The string "true" written bare would be
      // read back as the JSON value true.
      const std::string value =
          command.value.is_string() ? Quoted(command.value.get_ref<const std::string&>()) : command.value.dump();
      return "expect " + PathWord(command.path) + " " + Word(command.behaviour + "." + command.field) + " " + value;
    }
    case Kind::ExpectScene: return "expect scene " + Word(command.name);
    case Kind::ExpectAudio: return "expect audio " + Word(command.name);
    case Kind::ExpectPlaying: return "expect playing " + Word(command.name);
    case Kind::ExpectSilent: return "expect silent " + Word(command.name);
    case Kind::ExpectSetting:
      return "expect setting " + Word(command.name) + " " +
             (command.value.is_number_integer() ? std::to_string(command.value.get<int>()) : "unset");
    case Kind::ExpectCount: return "expect count " + Word(command.path) + " " + std::to_string(command.count);
    case Kind::ExpectTimeScale: {
      // Asking a JSON value that is no number for a double throws, so a command whose value was
      // not filled in by ParseExpectTimeScale is printed with 0.
      const double scale = command.value.is_number() ? command.value.get<double>() : 0.0;
      return "expect timescale " + FormatNumber(scale);
    }
    case Kind::Screenshot: return "screenshot " + Word(command.path);
    case Kind::Quit: return "quit";
  }
  // Reached only with a kind that has no case above. As the switch has no default, a compiler that
  // checks enum switches can warn about a kind left out.
  return "?";
}

}  // namespace tw
