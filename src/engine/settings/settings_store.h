#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tw {

// Persistent integers under string keys, kept in a JSON object {"key": int, ...}. Static, since
// the game reaches its settings from anywhere. Every change is written through at once, by
// replacing the whole file atomically, so a crash never leaves a half-written file.
class SettingsStore {
 public:
  // $XDG_CONFIG_HOME/tidewatch/settings.json, else $HOME/.config/tidewatch/settings.json;
  // empty (keep settings in memory only) when neither variable gives an absolute folder.
  static std::filesystem::path DefaultPath();

  // Forgets what is stored, then loads the file; later writes go there. A missing file is an
  // empty store. An unreadable one is an empty store too, logged once and moved aside
  // (settings.json.unreadable, -2, -3 ...) so that the next write cannot destroy it.
  // Something other than a file there (a folder, /dev/null) is left alone: defaults, logged
  // once, nothing saved. A symlink is followed. An empty path is the same as Reset().
  static void Open(const std::filesystem::path& file);

  static int GetInt(std::string_view key, int defaultValue);
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  // Empty when none is open (memory only).
  static const std::filesystem::path& File();

  // Memory only, no file, nothing stored.
  static void Reset();

 private:
  // The file itself, or where it points when it is a symlink.
  static std::filesystem::path Target();
  static void Load();
  static void Save();

  static std::map<std::string, int, std::less<>> _values;
  static std::filesystem::path _file;
  // Off when an unreadable file could not be moved aside: writing would destroy it.
  static bool _writable;
  // A write failed, so the file is behind memory even if the next change is a no-op.
  static bool _unsaved;
};

}  // namespace tw
