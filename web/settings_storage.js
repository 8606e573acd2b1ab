// Joined to the front of tidewatch.js (--pre-js). The browser's storage (IndexedDB, through
// emscripten's IDBFS) of the settings folder, mounted as soon as the program's file system
// exists, before the wasm has compiled and the data has arrived, so that reading what it kept
// is done by the time the game asks for its settings instead of holding up its first frame.
// WebSettingsStorage::Mount (src/engine/platform/web) asks for the same folder again, which then
// changes nothing. One copy to the browser's storage at a time; a change during one starts
// another after it.
Module["tidewatchMountStorage"] = function (folder) {
  if (Module.tidewatchStorage && Module.tidewatchStorage.folder === folder) return;
  var keep = Module.tidewatchStorage = {folder: folder, ready: false, busy: false, again: false};
  keep.sync = function () {
    if (keep.busy) { keep.again = true; return; }
    keep.busy = true;
    FS.syncfs(false, function (error) {
      keep.busy = false;
      if (error) console.error("tidewatch: the settings could not be kept in the browser's storage: " + error);
      if (keep.again) { keep.again = false; keep.sync(); }
    });
  };
  try {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, function (error) {
      if (error) console.error("tidewatch: the browser's storage could not be read; settings start afresh: " + error);
      keep.ready = true;
    });
  } catch (error) {
    console.error("tidewatch: the browser keeps no storage for this page; settings last until it closes: " + error);
    keep.ready = true;
  }
};
Module["preInit"] = [].concat(Module["preInit"] || [], function () { Module["tidewatchMountStorage"]("/settings"); });
