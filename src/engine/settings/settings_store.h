#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Persistent integers under string keys, kept in a JSON object {"key": int, ...}. Static, since
// the game reaches its settings from anywhere. Every change is written through at once, by
// replacing the whole file atomically, so a crash never leaves a half-written file.
//
// Another copy of the game, or a hand edit, may change the file while this one runs. A write
// therefore carries only what this process changed since its last write: under a lock on
// FILE.lock it reads the file as it is now, puts those changes into it and replaces it. Keys this
// process did not change keep what the file holds; a key both changed takes this process's value,
// unless the game registered a merge for it ("keep the higher").
class SettingsStore {
 public:
  // How a key changed here meets the same key changed in the file by someone else since this
  // process last read or wrote it: `stored` is what the file holds now, `ours` what this
  // process sets; returns what is written.
  using Merge = int (*)(int stored, int ours);
  static int KeepHigher(int stored, int ours);
  // Stays until Reset(), like the game's other registrations.
  static void SetMerge(std::string_view key, Merge merge);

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

  // Memory only, no file, nothing stored, no merges.
  static void Reset();

 private:
  using Values = std::map<std::string, int, std::less<>>;

  // The file itself, or where it points when it is a symlink.
  static std::filesystem::path Target();
  static void Load();
  static void Save();
  // What the file holds now, for a write; false (having logged why) when it must not be written.
  static bool ReadForMerge(const std::filesystem::path& target, Values& stored);
  static Values Merged(const Values& stored);
  static void Change(std::string_view key, std::optional<int> value);
  // Everything of the open file; the merges stay.
  static void Forget();

  // What the game sees: the file as last read or written, with this process's changes on top.
  static Values _values;
  // The file as this process last read or wrote it, to tell another writer's changes from ours.
  static Values _read;
  // This process's changes not yet written; nullopt for a deleted key.
  static std::map<std::string, std::optional<int>, std::less<>> _changes;
  static std::map<std::string, Merge, std::less<>> _merges;
  static std::filesystem::path _file;
  // Off when an unreadable file could not be moved aside: writing would destroy it.
  static bool _writable;
};

}  // namespace tw
