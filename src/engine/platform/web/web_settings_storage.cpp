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

// One copy to the browser's storage at a time; a change during one starts another after it.
// clang-format off
EM_JS(void, MountStorage, (const char* folderText), {
  var folder = UTF8ToString(folderText);
  var keep = Module.tidewatchStorage = {ready: false, busy: false, again: false};
  keep.sync = function() {
    if (keep.busy) { keep.again = true; return; }
    keep.busy = true;
    FS.syncfs(false, function(error) {
      keep.busy = false;
      if (error) console.error("tidewatch: the settings could not be kept in the browser's storage: " + error);
      if (keep.again) { keep.again = false; keep.sync(); }
    });
  };
  try {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, function(error) {
      if (error) console.error("tidewatch: the browser's storage could not be read; settings start afresh: " + error);
      keep.ready = true;
    });
  } catch (error) {
    console.error("tidewatch: the browser keeps no storage for this page; settings last until it closes: " + error);
    keep.ready = true;
  }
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
