#pragma once

#include <string>

namespace tw {

// Keeps a folder of the program's files in the browser's own storage (IndexedDB, through
// emscripten's IDBFS), so the settings file the settings store writes there survives a reload and
// a closed tab. The store itself is unchanged: it writes its file atomically into the folder as on
// a disk, and this copies the folder to the browser's storage after every write it sees.
class WebSettingsStorage {
 public:
  // Mounts `folder` and starts reading what the browser kept of it; Ready() says when it is in.
  static void Mount(const std::string& folder);
  // Whether the kept files are in the folder (or the browser keeps none: then it starts empty,
  // and says why on the console).
  static bool Ready();
  // Once a frame: when `file` changed since it was last kept, starts keeping the folder again.
  static void KeepChanges(const std::string& file);
  // Starts keeping the folder now if anything is unsaved (the page is going out of sight).
  static void KeepNow();
};

}  // namespace tw
