#pragma once
#include <string>

// The browser build keeps the data folder in memory while the game runs and in the browser's storage
// between visits (web/library_tilecafe.js does the work): every change to a file there is mirrored
// at once into a small journal in localStorage, so that it outlives the tab closing a moment later,
// and the files that changed are written to IndexedDB at the end of the frame. Without IndexedDB
// (some private windows) the game plays on in memory and the page tells the player. On the desktop
// these calls do nothing.
class WebStorage {
public:
    // Mounts `path` and calls `ready` (on the frame thread) once its saved contents are in place. When
    // the game is open in another tab of the browser, nothing is mounted, `ready` is never called and
    // the page's Module.onGameOpenElsewhere says so.
    static void Mount(const std::string& path, void (*ready)());
    // Files and PrefStore call this after each write: the changes go into the journal, as one entry
    // with the rest of the task's, when the task (the frame, the driver's command) ends, which is
    // before the browser can close the tab.
    static void NoteWrite();
    // Frame end: writes the files changed since the last flush to IndexedDB.
    static void FlushIfDirty();
};

#ifndef __EMSCRIPTEN__
inline void WebStorage::Mount(const std::string&, void (*ready)()) { ready(); }
inline void WebStorage::NoteWrite() {}
inline void WebStorage::FlushIfDirty() {}
#endif
