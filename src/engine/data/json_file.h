#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data_error.h"

namespace tw {

// Where something starts in a file: line and column counted from 1 (columns in characters);
// 0 when it is not known, as for a value made after reading.
struct JsonPlace {
  int line = 0;
  int column = 0;
};

struct JsonKey {
  std::string name;
  JsonPlace place;
};

// Deeper than any data file or script value needs, shallow enough that every reader may recurse
// down a tree.
constexpr int JsonMaxDepth = 100;

// The largest data file read, in bytes: forty times the largest the game ships (under 100 KB), and
// small enough that reading and parsing one costs nothing much.
constexpr std::size_t JsonMaxFileBytes = 4u << 20;

// Why `path` cannot be read as a data file (it is a folder, a pipe, a device, too large), or
// empty when it can.
std::string NotADataFile(const std::filesystem::path& path);

// Where JSON text first opens more than JsonMaxDepth arrays and objects at once (strings
// skipped), or npos.
std::size_t JsonTooDeepAt(const std::string& text);

// One JSON file, parsed strictly, that remembers where each of its values and keys starts, so
// that every reader's errors can say file, line and column. The one way data files are read:
// level data, animation sets, the asset lists and the settings.
class JsonFile {
 public:
  // Null with `error` (the file, and for bad JSON the line, column and reason) when the file
  // cannot be read, is not JSON, or writes a key twice in one object.
  static std::optional<JsonFile> Read(const std::filesystem::path& path, DataError& error);
  // `file` only names the text in errors.
  static std::optional<JsonFile> Parse(std::string text, std::string file, DataError& error);

  const std::string& File() const { return _file; }
  const nlohmann::json& Root() const { return *_root; }

  // Where a value of this document starts; for a member of an object, where its key starts.
  JsonPlace PlaceOf(const nlohmann::json& value) const;
  JsonPlace KeyPlaceOf(const nlohmann::json& value) const;

  // An error in this file at `value` (the start of the value, or of its key for `AtKey`).
  DataError ErrorAt(const nlohmann::json& value, std::string message) const;
  DataError ErrorAtKey(const nlohmann::json& value, std::string message) const;

  // The keys of `object` that are not among `allowed`, each where it stands. Nothing for a value
  // that is not an object.
  std::vector<JsonKey> UnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed) const;

  // Keys written twice in one object, each at its earlier place (the parser keeps the last value).
  const std::vector<JsonKey>& RepeatedKeys() const { return _repeatedKeys; }

 private:
  friend class JsonPlaceScanner;
  struct Offsets {
    const nlohmann::json* of = nullptr;
    std::size_t value = 0;
    std::size_t key = std::string::npos;  // npos: not a member of an object
  };

  JsonFile() = default;
  JsonPlace PlaceAt(std::size_t offset) const;
  const Offsets* OffsetsOf(const nlohmann::json& value) const;

  std::string _file;
  std::string _text;
  std::vector<std::size_t> _lineStarts;
  std::unique_ptr<nlohmann::json> _root;  // on the heap, so the addresses the offsets are kept by survive a move
  // By address, sorted once the scan is done: one allocation where a map would make one a value.
  std::vector<Offsets> _offsets;
  std::vector<JsonKey> _repeatedKeys;
};

}  // namespace tw
