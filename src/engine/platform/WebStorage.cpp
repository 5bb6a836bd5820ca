/*
 * Bridges the game and the page's storage script. Mount passes the path to the script, which
 * reports back through tilecafe_storage_mounted, and that runs the caller's callback; the other
 * calls forward directly.
 */
#include "engine/platform/WebStorage.h"

#include <emscripten.h>

#include "engine/core/Log.h"

extern "C" {
// web/library_tilecafe.js
void tilecafe_storage_mount(const char* path);
void tilecafe_storage_commit();
void tilecafe_storage_flush();
}

namespace {
void (*onReady)() = nullptr;
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void tilecafe_storage_mounted(int persistent) {
    // Missing persistence only warns; the callback still runs, so the game starts either way.
    if (!persistent) Log::Warning("this browser window keeps no saves; progress lasts until the page closes");
    if (onReady) onReady();
}
// The page script's own reports (web/library_tilecafe.js), into the game's log.
EMSCRIPTEN_KEEPALIVE void tilecafe_page_log(int level, const char* text) {
    if (level <= 0) Log::Info(text);
    else if (level == 1) Log::Warning(text);
    else Log::Error(text);
}
}

void WebStorage::Mount(const std::string& path, void (*ready)()) {
    // Stored before the script is called, so the callback is in place however soon the answer
    // comes.
    onReady = ready;
    tilecafe_storage_mount(path.c_str());
}

void WebStorage::NoteWrite() { tilecafe_storage_commit(); }

void WebStorage::FlushIfDirty() { tilecafe_storage_flush(); }
