#include "engine/settings/settings_store.h"

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill() is POSIX's, declared here
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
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

SettingsStore::Values SettingsStore::_values;
SettingsStore::Values SettingsStore::_read;
std::map<std::string, std::optional<int>, std::less<>> SettingsStore::_changes;
std::map<std::string, SettingsStore::Merge, std::less<>> SettingsStore::_merges;
fs::path SettingsStore::_file;
bool SettingsStore::_writable = true;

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
    return json->ErrorAt(
        document, std::string("holds a JSON ") + document.type_name() + ", expected an object of {\"key\": integer} pairs");
  }
  // The parser keeps the last of two equal keys without a word; a hand-edited file with a
  // duplicate deserves to be told rather than lose one of them.
  if (!json->RepeatedKeys().empty()) {
    const JsonKey& repeated = json->RepeatedKeys().front();
    return DataError{file,
                     "",
                     "",
                     "",
                     "has the key " + Json(repeated.name).dump() + " twice",
                     repeated.place.line,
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
  for (const fs::directory_entry& entry :
       fs::directory_iterator(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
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
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return {};
}

// The file's folder, made if needed; an empty string on success, else what went wrong.
std::string MakeFolder(const fs::path& target) {
  const fs::path folder = target.parent_path();
  if (folder.empty()) return {};
  std::error_code ec;
  fs::create_directories(folder, ec);
  return ec ? "could not create the folder " + folder.string() + " (" + ec.message() + ")" : std::string();
}

// An exclusive lock on FILE.lock, held while a write reads, merges and replaces the file, so two
// copies of the game writing at once take turns. The lock file stays: removing it would let a
// third writer lock a new file while the second still holds the old one.
class FileLock {
 public:
  explicit FileLock(const fs::path& target) {
    fs::path lockFile = target;
    lockFile += ".lock";
    _fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (_fd < 0) {
      _error = "could not open the lock file " + lockFile.string() + " (" + ErrnoText() + ")";
      return;
    }
    // A write takes milliseconds; a holder that keeps it for seconds is stuck, and this write
    // fails (and is tried again at the next change) rather than freeze the game.
    for (int attempt = 0; ::flock(_fd, LOCK_EX | LOCK_NB) != 0; ++attempt) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || attempt == 300) {
        _error = "could not lock " + lockFile.string() + " (" +
                 (errno == EWOULDBLOCK ? std::string("another process holds it") : ErrnoText()) + ")";
        ::close(_fd);
        _fd = -1;
        return;
      }
      ::usleep(10000);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() {
    if (_fd >= 0) ::close(_fd);  // closing releases the lock
  }
  // Empty when held.
  const std::string& Error() const { return _error; }

 private:
  int _fd = -1;
  std::string _error;
};

// What is wrong with the file at `target` (read error or content), or nothing with its values.
std::optional<DataError> ReadSettings(const fs::path& target, const std::string& shownAs,
                                      std::map<std::string, int, std::less<>>& values) {
  std::string text;
  if (std::string readError = ReadFile(target, text); !readError.empty()) {
    return DataError{shownAs, "", "", "", std::move(readError)};
  }
  return ParseSettings(std::move(text), shownAs, values);
}

// Moves an unreadable file out of the way of the next write; the rest of the log line.
bool KeepAside(const fs::path& target, std::string& line) {
  const fs::path aside = AsideName(target);
  if (::rename(target.c_str(), aside.c_str()) == 0) {
    line += ", the file is kept as " + aside.string();
    return true;
  }
  line += ", and it could not be kept as " + aside.string() + " (" + ErrnoText() +
          "), so it is left in place and changes will not be saved";
  return false;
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

int SettingsStore::KeepHigher(int stored, int ours) { return std::max(stored, ours); }

void SettingsStore::SetMerge(std::string_view key, Merge merge) { _merges[std::string(key)] = merge; }

void SettingsStore::Open(const fs::path& file) {
  Forget();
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
  if (ec) {
    problem = DataError{_file.string(), "", "", "", "could not be inspected (" + ec.message() + ")"};
  } else {
    problem = ReadSettings(target, _file.string(), _values);
  }
  if (problem) {
    // Read again under the lock: another copy may have been replacing it at that moment, and a
    // good file must not go aside.
    const FileLock lock(target);
    _values.clear();
    if (lock.Error().empty() && !ec && fs::is_regular_file(target, ec))
      problem = ReadSettings(target, _file.string(), _values);
  }
  if (!problem) {
    _read = _values;
    return;
  }

  _values.clear();
  std::string line = "settings: " + problem->Format() + "; using the defaults";
  // Writing would destroy it, so this session keeps settings in memory only.
  if (!KeepAside(target, line)) _writable = false;
  Log::Error(line);
}

bool SettingsStore::ReadForMerge(const fs::path& target, Values& stored) {
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (status.type() == fs::file_type::not_found) return true;  // gone (or never written): ours alone
  if (!ec && !fs::is_regular_file(status)) {
    Log::Error("settings: could not save " + _file.string() +
               ": it is not a regular file any more; the change is kept in memory only");
    return false;
  }
  std::optional<DataError> problem =
      ec ? DataError{_file.string(), "", "", "", "could not be inspected (" + ec.message() + ")"}
         : ReadSettings(target, _file.string(), stored);
  if (!problem) return true;
  // Broken since it was read (a hand edit gone wrong): it goes aside like one found at the start,
  // and what this process knows takes its place.
  stored = _read;
  std::string line = "settings: " + problem->Format() + "; writing this session's settings in its place";
  const bool kept = KeepAside(target, line);
  Log::Error(line);
  if (!kept) _writable = false;
  return kept;
}

SettingsStore::Values SettingsStore::Merged(const Values& stored) {
  Values merged = stored;
  for (const auto& [key, value] : _changes) {
    if (!value) {
      merged.erase(key);
      continue;
    }
    const auto now = stored.find(key);
    const auto before = _read.find(key);
    const bool changedThere = now != stored.end() && (before == _read.end() || before->second != now->second);
    const auto merge = _merges.find(key);
    merged[key] = changedThere && merge != _merges.end() ? merge->second(now->second, *value) : *value;
  }
  return merged;
}

void SettingsStore::Save() {
  if (_file.empty()) _changes.clear();  // memory only: nothing to catch up with
  if (_file.empty() || !_writable) return;
  const fs::path target = Target();
  const auto fail = [](const std::string& error) {
    Log::Error("settings: could not save " + _file.string() + ": " + error + "; the change is kept in memory only");
  };
  if (const std::string error = MakeFolder(target); !error.empty()) return fail(error);
  const FileLock lock(target);
  if (!lock.Error().empty()) return fail(lock.Error());

  Values stored;
  if (!ReadForMerge(target, stored)) return;
  Values merged = Merged(stored);
  if (merged != stored) {
    Json document = Json::object();
    for (const auto& [key, value] : merged) document[key] = value;
    if (const std::string error = ReplaceFile(target, document.dump(2) + "\n"); !error.empty()) {
      // The changes stay to be written by the next try; the game sees them all the same.
      _values = std::move(merged);
      _read = std::move(stored);
      return fail(error);
    }
  }
  _read = merged;
  _values = std::move(merged);
  _changes.clear();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
  const auto found = _values.find(key);
  return found == _values.end() ? defaultValue : found->second;
}

void SettingsStore::Change(std::string_view key, std::optional<int> value) {
  if (value) {
    _values[std::string(key)] = *value;
  } else {
    _values.erase(std::string(key));
  }
  _changes[std::string(key)] = value;
  Save();
}

void SettingsStore::SetInt(std::string_view key, int value) {
  const auto found = _values.find(key);
  if (found != _values.end()) {
    // A failed write is behind memory: an unchanged value still catches up.
    if (found->second == value && _changes.empty()) return;
  } else if (!IsValidUtf8(key)) {
    // JSON text must be UTF-8; a key that is not could never be written.
    Log::Error("settings: the key " + Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace) +
               " is not valid UTF-8, expected a UTF-8 string; the value " + std::to_string(value) + " is not stored");
    return;
  }
  Change(key, value);
}

bool SettingsStore::HasKey(std::string_view key) { return _values.find(key) != _values.end(); }

void SettingsStore::DeleteKey(std::string_view key) {
  if (_values.find(key) != _values.end()) {
    Change(key, std::nullopt);
  } else if (!_changes.empty()) {
    Save();  // nothing to delete here, but a failed write catches up
  }
}

const fs::path& SettingsStore::File() { return _file; }

void SettingsStore::Forget() {
  _values.clear();
  _read.clear();
  _changes.clear();
  _file.clear();
  _writable = true;
}

void SettingsStore::Reset() {
  Forget();
  _merges.clear();
}

TW_STATIC_RESET(SettingsStore::Reset)

}  // namespace tw
