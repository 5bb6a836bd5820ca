#pragma once
#include <string>

// The browser build keeps the data folder in the browser's IndexedDB. The folder is mounted and
// read in once before the game starts; what changed is written back at the end of a frame in which
// something was written, and when the page is hidden. On the desktop these calls do nothing.
class WebStorage {
public:
    // Mounts `path` and calls `ready` (on the frame thread) once its saved contents are in place. When
    // the game is open in another tab of the browser, nothing is mounted, `ready` is never called and
    // the page's Module.onGameOpenElsewhere says so.
    static void Mount(const std::string& path, void (*ready)());
    // Files and PrefStore call this after each write.
    static void NoteWrite();
    // Frame end: writes the folder back when something was written since the last flush.
    static void FlushIfDirty();
};

#ifndef __EMSCRIPTEN__
inline void WebStorage::Mount(const std::string&, void (*ready)()) { ready(); }
inline void WebStorage::NoteWrite() {}
inline void WebStorage::FlushIfDirty() {}
#endif
