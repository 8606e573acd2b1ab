#include "engine/settings/settings_store.h"

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill() is POSIX's, declared here
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/data/json_file.h"

namespace tw {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::map<std::string, int, std::less<>> SettingsStore::_values;
fs::path SettingsStore::_file;
bool SettingsStore::_writable = true;
bool SettingsStore::_unsaved = false;

namespace {

std::string ErrnoText() { return std::generic_category().message(errno); }

// Reads the whole file; returns an empty string on success, else what went wrong.
std::string ReadFile(const fs::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "could not be opened (" + ErrnoText() + ")";
  std::string error;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "could not be read (" + ErrnoText() + ")";
      break;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error;
}

// Fills `values` from the file's text; nothing on success, else what is wrong with it and where.
// Nothing is half loaded: on error `values` is left empty.
std::optional<DataError> ParseSettings(std::string text, const std::string& file,
                                       std::map<std::string, int, std::less<>>& values) {
  DataError error;
  const std::optional<JsonFile> json = JsonFile::Parse(std::move(text), file, error);
  if (!json) return error;
  const Json& document = json->Root();
  if (!document.is_object()) {
    return json->ErrorAt(document, std::string("holds a JSON ") + document.type_name() +
                                       ", expected an object of {\"key\": integer} pairs");
  }
  // The parser keeps the last of two equal keys without a word; a hand-edited file with a
  // duplicate deserves to be told rather than lose one of them.
  if (!json->RepeatedKeys().empty()) {
    const JsonKey& repeated = json->RepeatedKeys().front();
    return DataError{file, "", "", "", "has the key " + Json(repeated.name).dump() + " twice", repeated.place.line,
                     repeated.place.column};
  }

  constexpr std::int64_t Min = std::numeric_limits<int>::min();
  constexpr std::int64_t Max = std::numeric_limits<int>::max();
  for (const auto& [key, value] : document.items()) {
    bool fits = false;
    if (value.is_number_unsigned()) {
      fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(Max);
    } else if (value.is_number_integer()) {
      const std::int64_t number = value.get<std::int64_t>();
      fits = number >= Min && number <= Max;
    }
    if (!fits) {
      values.clear();
      return json->ErrorAt(value, "has " + Json(key).dump() + ": " + detail::Shown(value) + ", expected an integer from " +
                                      std::to_string(Min) + " to " + std::to_string(Max));
    }
    values.emplace(key, value.get<int>());
  }
  return std::nullopt;
}

// settings.json.unreadable, then settings.json.unreadable-2, -3 ...: the first name not taken,
// so an earlier kept file is never replaced.
fs::path AsideName(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path candidate = file;
    candidate += n == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

constexpr std::string_view TemporarySuffix = ".tmp-";

// A write killed between creating its temporary file and renaming it leaves the file behind;
// the next write clears them away, except those of a process still running (a second copy of
// the game writing the same file).
void RemoveLeftoverTemporaries(const fs::path& target) {
  const std::string prefix = target.filename().string() + std::string(TemporarySuffix);
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string pid = name.substr(prefix.size());
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9) continue;
    const long owner = std::stol(pid);
    if (owner != ::getpid() && ::kill(static_cast<pid_t>(owner), 0) == 0) continue;
    std::error_code removeError;
    if (entry.is_regular_file(removeError)) fs::remove(entry.path(), removeError);
  }
}

// Replaces `target` with `text` so that a reader (or a crash) sees either the old file or the
// whole new one: a temporary file in the same folder, synced, then renamed over the target.
// Returns an empty string on success, else what went wrong; no temporary file is left behind.
std::string ReplaceFile(const fs::path& target, const std::string& text) {
  const fs::path folder = target.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "could not create the folder " + folder.string() + " (" + ec.message() + ")";
  }

  RemoveLeftoverTemporaries(target);
  fs::path temporary = target;
  temporary += std::string(TemporarySuffix) + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "could not create " + temporary.string() + " (" + ErrnoText() + ")";

  std::string error;
  if (!WriteAll(fd, text)) {
    error = "could not write " + temporary.string() + " (" + ErrnoText() + ")";
  } else if (::fsync(fd) != 0) {
    error = "could not flush " + temporary.string() + " (" + ErrnoText() + ")";
  }
  if (::close(fd) != 0 && error.empty()) {
    error = "could not close " + temporary.string() + " (" + ErrnoText() + ")";
  }
  if (error.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = "could not rename " + temporary.string() + " over it (" + ErrnoText() + ")";
  }
  if (!error.empty()) {
    ::unlink(temporary.c_str());
    return error;
  }

  // Make the rename itself durable; the file is already complete either way.
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return {};
}

bool IsValidUtf8(std::string_view text) {
  try {
    (void)Json(std::string(text)).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

}  // namespace

fs::path SettingsStore::DefaultPath() {
  // Relative XDG folders are to be ignored, by the XDG rules.
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && fs::path(configHome).is_absolute()) {
    return fs::path(configHome) / "tidewatch" / "settings.json";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && fs::path(home).is_absolute()) {
    return fs::path(home) / ".config" / "tidewatch" / "settings.json";
  }
  return {};
}

void SettingsStore::Open(const fs::path& file) {
  Reset();
  _file = file;
  if (!_file.empty()) Load();
}

fs::path SettingsStore::Target() {
  // A symlinked settings file (dotfiles kept elsewhere) is read and replaced where it points,
  // and the link stays.
  // Followed by hand, so that a link whose file was kept aside still names where the next write goes.
  fs::path at = _file;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

void SettingsStore::Load() {
  const fs::path target = Target();
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (status.type() == fs::file_type::not_found) return;  // first run: defaults, no fuss

  if (!ec && !fs::is_regular_file(status)) {
    // A folder, a device (/dev/null), a pipe: nothing a write could replace or a rename should
    // move, so it stays where it is and this session keeps its settings in memory.
    _writable = false;
    Log::Error("settings: " + _file.string() + " is not a regular file; using the defaults, and changes will not be saved");
    return;
  }

  std::optional<DataError> problem;
  auto fail = [&](std::string what) { problem = DataError{_file.string(), "", "", "", std::move(what)}; };
  std::string text;
  if (ec) {
    fail("could not be inspected (" + ec.message() + ")");
  } else if (std::string readError = ReadFile(target, text); !readError.empty()) {
    fail(std::move(readError));
  } else {
    problem = ParseSettings(std::move(text), _file.string(), _values);
  }
  if (!problem) return;

  _values.clear();
  const fs::path aside = AsideName(target);
  std::string line = "settings: " + problem->Format() + "; using the defaults";
  if (::rename(target.c_str(), aside.c_str()) == 0) {
    line += ", the file is kept as " + aside.string();
  } else {
    const std::string reason = ErrnoText();
    // Writing would destroy it, so this session keeps settings in memory only.
    line += ", and it could not be kept as " + aside.string() + " (" + reason +
            "), so it is left in place and changes will not be saved";
    _writable = false;
  }
  Log::Error(line);
}

void SettingsStore::Save() {
  if (_file.empty() || !_writable) return;
  Json document = Json::object();
  for (const auto& [key, value] : _values) document[key] = value;
  const std::string error = ReplaceFile(Target(), document.dump(2) + "\n");
  _unsaved = !error.empty();
  if (_unsaved) {
    Log::Error("settings: could not save " + _file.string() + ": " + error +
               "; the change is kept in memory only");
  }
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
  const auto found = _values.find(key);
  return found == _values.end() ? defaultValue : found->second;
}

void SettingsStore::SetInt(std::string_view key, int value) {
  const auto found = _values.find(key);
  if (found != _values.end()) {
    if (found->second == value && !_unsaved) return;
    found->second = value;
  } else {
    // JSON text must be UTF-8; a key that is not could never be written.
    if (!IsValidUtf8(key)) {
      Log::Error("settings: the key " + Json(std::string(key)).dump(-1, ' ', false,
                                                                     Json::error_handler_t::replace) +
                 " is not valid UTF-8, expected a UTF-8 string; the value " +
                 std::to_string(value) + " is not stored");
      return;
    }
    _values.emplace(key, value);
  }
  Save();
}

bool SettingsStore::HasKey(std::string_view key) { return _values.find(key) != _values.end(); }

void SettingsStore::DeleteKey(std::string_view key) {
  const auto found = _values.find(key);
  if (found == _values.end() && !_unsaved) return;
  if (found != _values.end()) _values.erase(found);
  Save();
}

const fs::path& SettingsStore::File() { return _file; }

void SettingsStore::Reset() {
  _values.clear();
  _file.clear();
  _writable = true;
  _unsaved = false;
}

TW_STATIC_RESET(SettingsStore::Reset)

}  // namespace tw
