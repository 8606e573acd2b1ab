#include "engine/data/json_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tw {

namespace {
using Json = nlohmann::json;

// "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ..." -> "syntax
// error ...": the place is given by the error's own line and column, in characters.
std::string ParseReason(const Json::parse_error& e) {
  std::string what = e.what();
  const std::size_t start = what.find("parse error");
  if (start == std::string::npos) return what;
  const std::size_t colon = what.find(": ", start);
  return colon == std::string::npos ? what.substr(start) : what.substr(colon + 2);
}

// The first offset outside string literals at which `stop(offset)` holds, or npos. `stop` sees
// every offset outside strings but none of the opening quotes.
template <class Stop> std::size_t FirstOutsideStrings(const std::string& text, Stop stop) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (stop(i)) {
      return i;
    }
  }
  return std::string::npos;
}

// The offset of the first number written as `literal` outside strings, or 0.
std::size_t NumberAt(const std::string& text, std::string_view literal) {
  const std::size_t at =
      FirstOutsideStrings(text, [&](std::size_t i) { return text.compare(i, literal.size(), literal) == 0; });
  return at == std::string::npos ? 0 : at;
}

// Builds the document as the library's own parse does, but gives up at the first array or object
// opened deeper than JsonMaxDepth: the count costs nothing beside the parse, and no reader ever
// meets a deeper tree. The library's parser keeps its own stack, so the parse itself never
// recurses.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit DepthLimitedBuilder(Json& root) : json_sax_dom_parser(root, true) {}

  bool start_object(std::size_t elements) { return Deeper() && json_sax_dom_parser::start_object(elements); }
  bool start_array(std::size_t elements) { return Deeper() && json_sax_dom_parser::start_array(elements); }
  bool end_object() {
    --_depth;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --_depth;
    return json_sax_dom_parser::end_array();
  }

 private:
  bool Deeper() { return ++_depth <= JsonMaxDepth; }
  int _depth = 0;
};

}  // namespace

// On text, for what has no parse of its own to count in (script values) and to place the error.
std::size_t JsonTooDeepAt(const std::string& text) {
  int depth = 0;
  return FirstOutsideStrings(text, [&](std::size_t i) {
    const char c = text[i];
    if (c == '[' || c == '{') return ++depth > JsonMaxDepth;
    if (c == ']' || c == '}') --depth;
    return false;
  });
}

// Walks the text of a document the parser has already accepted, in step with the parsed values,
// and notes where each value and key starts. Text and tree agree by construction, so the walk
// needs no checks of its own; nesting and keys are visited here, one level at a time.
class JsonPlaceScanner {
 public:
  JsonPlaceScanner(JsonFile& file) : _file(file), _text(file._text) {}

  void Document() {
    // The parser skips a byte order mark.
    if (_text.compare(0, 3, "\xEF\xBB\xBF") == 0) _at = 3;
    Value(*_file._root, std::string::npos);
    std::sort(_file._offsets.begin(), _file._offsets.end(),
              [](const JsonFile::Offsets& a, const JsonFile::Offsets& b) { return std::less<>()(a.of, b.of); });
  }

 private:
  void Value(const Json& value, std::size_t keyAt) {
    SkipSpace();
    _file._offsets.push_back(JsonFile::Offsets{&value, _at, keyAt});
    switch (_text[_at]) {
      case '{': Object(value); break;
      case '[': Array(value); break;
      case '"': _at = StringEnd(_at); break;
      default: SkipScalar(); break;
    }
  }

  void Object(const Json& object) {
    struct Member {
      std::string_view key;
      std::string unescaped;  // the key, for the few written with escapes
      std::size_t keyAt;
      std::size_t valueAt;
      bool repeated = false;
      std::string_view Key() const { return unescaped.empty() ? key : std::string_view(unescaped); }
    };
    std::vector<Member> members;
    members.reserve(object.size());
    ++_at;
    SkipSpace();
    while (_text[_at] != '}') {
      const std::size_t keyAt = _at;
      _at = StringEnd(_at);
      // Most keys have no escapes and are their text; the others the parser unescapes.
      Member member{std::string_view(_text).substr(keyAt + 1, _at - keyAt - 2), {}, keyAt, 0};
      if (member.key.find('\\') != std::string_view::npos) {
        member.unescaped = Json::parse(_text.substr(keyAt, _at - keyAt)).get<std::string>();
      }
      SkipSpace();
      ++_at;  // ':'
      SkipSpace();
      member.valueAt = _at;
      members.push_back(std::move(member));
      SkipValue();
      SkipSpace();
      if (_text[_at] == ',') {
        ++_at;
        SkipSpace();
      }
    }
    const std::size_t end = _at + 1;
    // A key written twice: the parser keeps the last value, so that is the one placed. Only an
    // object with more members than keys has one.
    if (members.size() > object.size()) {
      std::vector<std::size_t> byKey(members.size());
      for (std::size_t i = 0; i < byKey.size(); ++i) byKey[i] = i;
      std::stable_sort(byKey.begin(), byKey.end(),
                       [&](std::size_t a, std::size_t b) { return members[a].Key() < members[b].Key(); });
      for (std::size_t i = 0; i + 1 < byKey.size(); ++i) {
        if (members[byKey[i]].Key() == members[byKey[i + 1]].Key()) members[byKey[i]].repeated = true;
      }
    }
    for (const Member& member : members) {
      if (member.repeated) {
        _file._repeatedKeys.push_back(JsonKey{std::string(member.Key()), _file.PlaceAt(member.keyAt)});
        continue;
      }
      _at = member.valueAt;
      Value(object.find(member.Key()).value(), member.keyAt);
    }
    _at = end;
  }

  void Array(const Json& array) {
    ++_at;
    for (const Json& element : array) {
      Value(element, std::string::npos);
      SkipSpace();
      ++_at;  // ',' or ']'
    }
    if (array.empty()) {
      SkipSpace();
      ++_at;
    }
  }

  void SkipValue() {
    const char first = _text[_at];
    if (first == '"') {
      _at = StringEnd(_at);
      return;
    }
    if (first != '{' && first != '[') {
      SkipScalar();
      return;
    }
    int depth = 0;
    do {
      const char c = _text[_at];
      if (c == '"') {
        _at = StringEnd(_at);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++_at;
    } while (depth > 0);
  }

  // Numbers, true, false, null: up to the next separator.
  void SkipScalar() {
    while (_at < _text.size() && std::string_view(",]} \t\r\n").find(_text[_at]) == std::string_view::npos) ++_at;
  }

  // Past the closing quote of the string that opens at `at`.
  std::size_t StringEnd(std::size_t at) const {
    for (std::size_t i = at + 1; i < _text.size(); ++i) {
      if (_text[i] == '\\') {
        ++i;
      } else if (_text[i] == '"') {
        return i + 1;
      }
    }
    return _text.size();
  }

  void SkipSpace() {
    while (_at < _text.size() && std::string_view(" \t\r\n").find(_text[_at]) != std::string_view::npos) ++_at;
  }

  JsonFile& _file;
  const std::string& _text;
  std::size_t _at = 0;
};

std::string NotADataFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);  // through links: a link to /dev/zero is a device
  if (status.type() == fs::file_type::not_found) {
    return fs::is_symlink(fs::symlink_status(path, ec)) ? "is a link to nothing, expected a data file" : "cannot be read";
  }
  if (ec) return "cannot be read: " + ec.message();
  switch (status.type()) {
    case fs::file_type::regular: break;
    case fs::file_type::directory: return "is a folder, expected a data file";
    case fs::file_type::fifo: return "is a named pipe, expected a data file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, expected a data file";
    case fs::file_type::socket: return "is a socket, expected a data file";
    default: return "is not a regular file, expected a data file";
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return "cannot be read: " + ec.message();
  if (size > JsonMaxFileBytes) {
    return "is " + std::to_string(size) + " bytes, more than a data file may have (" + std::to_string(JsonMaxFileBytes) +
           ")";
  }
  return "";
}

std::optional<JsonFile> JsonFile::Read(const std::filesystem::path& path, DataError& error) {
  // Checked before opening: opening a pipe waits for a writer, and reading a device may never end.
  if (std::string why = NotADataFile(path); !why.empty()) {
    error = DataError{path.string(), "", "", "", std::move(why)};
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  // No more than the limit, whatever the file grew to since it was looked at.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::string text(static_cast<std::size_t>(std::min<std::uintmax_t>(ec ? 0 : size, JsonMaxFileBytes)) + 1, '\0');
  if (in) in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (!in && !in.eof()) {
    error = DataError{path.string(), "", "", "", "cannot be read"};
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  // A file that grew past what was looked at is read on; the limit still holds.
  while (in && text.size() <= JsonMaxFileBytes) {
    char more[4096];
    in.read(more, sizeof more);
    text.append(more, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    error = DataError{path.string(), "", "", "", "cannot be read"};
    return std::nullopt;
  }
  if (text.size() > JsonMaxFileBytes) {
    error = DataError{path.string(), "", "", "",
                      "is more than a data file may have (" + std::to_string(JsonMaxFileBytes) + " bytes)"};
    return std::nullopt;
  }
  std::optional<JsonFile> read = Parse(std::move(text), path.string(), error);
  // The parser keeps the last of two equal keys without a word, so a hand-edited file would lose
  // one of them silently: a data file says each key of an object once.
  if (read && !read->_repeatedKeys.empty()) {
    const JsonKey& repeated = read->_repeatedKeys.front();
    error = DataError{read->_file,
                      "",
                      "",
                      "",
                      "has the key " + Json(repeated.name).dump() + " twice in one object, expected each key once",
                      repeated.place.line,
                      repeated.place.column};
    return std::nullopt;
  }
  return read;
}

std::optional<JsonFile> JsonFile::Parse(std::string text, std::string file, DataError& error) {
  JsonFile read;
  read._file = std::move(file);
  read._text = std::move(text);
  read._lineStarts.push_back(0);
  const char* const begin = read._text.data();
  const char* const end = begin + read._text.size();
  for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr;) {
    read._lineStarts.push_back(static_cast<std::size_t>(++at - begin));
  }
  // The parser takes a NUL for the end of the text, so it would drop whatever follows one. JSON
  // has none anywhere, inside strings included.
  if (const void* nul = std::memchr(begin, '\0', read._text.size())) {
    const JsonPlace place = read.PlaceAt(static_cast<std::size_t>(static_cast<const char*>(nul) - begin));
    error = DataError{read._file, "",          "", "", "not valid JSON: a NUL character, which JSON text never holds",
                      place.line, place.column};
    return std::nullopt;
  }
  try {
    auto root = std::make_unique<Json>();
    DepthLimitedBuilder builder(*root);
    // Strict: text after the document is an error too. False only when the builder gave up.
    if (!Json::sax_parse(read._text, &builder)) {
      const JsonPlace place = read.PlaceAt(JsonTooDeepAt(read._text));
      error = DataError{read._file,
                        "",
                        "",
                        "",
                        "nests arrays and objects more than " + std::to_string(JsonMaxDepth) + " deep, expected at most " +
                            std::to_string(JsonMaxDepth),
                        place.line,
                        place.column};
      return std::nullopt;
    }
    read._root = std::move(root);
  } catch (const Json::parse_error& e) {
    const std::size_t offset = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, read._text.size());
    const JsonPlace place = read.PlaceAt(offset);
    error = DataError{read._file, "", "", "", "not valid JSON: " + ParseReason(e), place.line, place.column};
    return std::nullopt;
  } catch (const Json::exception& e) {
    // A number beyond a double's range: "number overflow parsing '1e400'".
    const std::string what = e.what();
    const std::size_t open = what.find('\'');
    const std::size_t close = open == std::string::npos ? open : what.find('\'', open + 1);
    const std::string literal = close == std::string::npos ? std::string() : what.substr(open + 1, close - open - 1);
    const JsonPlace place = read.PlaceAt(literal.empty() ? 0 : NumberAt(read._text, literal));
    error =
        DataError{read._file,
                  "",
                  "",
                  "",
                  literal.empty() ? "not valid JSON: " + what : "has the number " + literal + ", too large for any field",
                  place.line,
                  place.column};
    return std::nullopt;
  }
  JsonPlaceScanner(read).Document();
  return read;
}

JsonPlace JsonFile::PlaceAt(std::size_t offset) const {
  const auto after = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
  std::size_t lineStart = *(after - 1);
  // A byte order mark is no character an editor shows.
  if (lineStart == 0 && _text.compare(0, 3, "\xEF\xBB\xBF") == 0) lineStart = std::min<std::size_t>(3, offset);
  int column = 1;
  // Count characters, not bytes: UTF-8 continuation bytes do not start one.
  for (std::size_t i = lineStart; i < offset && i < _text.size(); ++i) {
    if ((static_cast<unsigned char>(_text[i]) & 0xC0) != 0x80) ++column;
  }
  return JsonPlace{static_cast<int>(after - _lineStarts.begin()), column};
}

const JsonFile::Offsets* JsonFile::OffsetsOf(const Json& value) const {
  const auto found = std::lower_bound(_offsets.begin(), _offsets.end(), &value,
                                      [](const Offsets& a, const Json* b) { return std::less<>()(a.of, b); });
  return found == _offsets.end() || found->of != &value ? nullptr : &*found;
}

JsonPlace JsonFile::PlaceOf(const Json& value) const {
  const Offsets* found = OffsetsOf(value);
  return found ? PlaceAt(found->value) : JsonPlace{};
}

JsonPlace JsonFile::KeyPlaceOf(const Json& value) const {
  const Offsets* found = OffsetsOf(value);
  if (!found) return {};
  return PlaceAt(found->key == std::string::npos ? found->value : found->key);
}

DataError JsonFile::ErrorAt(const Json& value, std::string message) const {
  const JsonPlace place = PlaceOf(value);
  return DataError{_file, "", "", "", std::move(message), place.line, place.column};
}

DataError JsonFile::ErrorAtKey(const Json& value, std::string message) const {
  const JsonPlace place = KeyPlaceOf(value);
  return DataError{_file, "", "", "", std::move(message), place.line, place.column};
}

std::vector<JsonKey> JsonFile::UnknownKeys(const Json& object, std::initializer_list<std::string_view> allowed) const {
  std::vector<JsonKey> unknown;
  if (!object.is_object()) return unknown;
  for (const auto& [key, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) unknown.push_back(JsonKey{key, KeyPlaceOf(value)});
  }
  return unknown;
}

}  // namespace tw
