#include "engine/platform/web/web_settings_storage.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <tuple>

namespace tw {

namespace {

// What the file was when last kept: a rename over it makes a new node, so an atomic write always
// changes the inode even within one millisecond and at the same size.
using Stamp = std::tuple<long long, long long, long long>;
Stamp& KeptStamp() {
  static Stamp stamp{-1, -1, -1};
  return stamp;
}

Stamp StampOf(const std::string& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return {0, 0, 0};
  return {static_cast<long long>(info.st_ino), static_cast<long long>(info.st_mtime), static_cast<long long>(info.st_size)};
}

// The mounting is web/settings_storage.js's, which the page runs before the program starts.
// clang-format off
EM_JS(void, MountStorage, (const char* folderText), {
  Module["tidewatchMountStorage"](UTF8ToString(folderText));
});

EM_JS(int, StorageReady, (), {
  return Module.tidewatchStorage && Module.tidewatchStorage.ready ? 1 : 0;
});

EM_JS(void, KeepStorage, (), {
  if (Module.tidewatchStorage && Module.tidewatchStorage.sync) Module.tidewatchStorage.sync();
});
// clang-format on

}  // namespace

void WebSettingsStorage::Mount(const std::string& folder) { MountStorage(folder.c_str()); }

bool WebSettingsStorage::Ready() { return StorageReady() != 0; }

void WebSettingsStorage::KeepChanges(const std::string& file) {
  const Stamp now = StampOf(file);
  if (KeptStamp() == Stamp{-1, -1, -1}) {
    KeptStamp() = now;  // as read at start: nothing to keep yet
    return;
  }
  if (now == KeptStamp()) return;
  KeptStamp() = now;
  KeepNow();
}

void WebSettingsStorage::KeepNow() { KeepStorage(); }

}  // namespace tw
