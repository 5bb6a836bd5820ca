#include "engine/platform/WebStorage.h"

#include <emscripten.h>

#include "engine/core/Log.h"

namespace {
bool dirty = false;
bool flushing = false;
void (*onReady)() = nullptr;
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void tilecafe_storage_mounted(int ok) {
    if (!ok) Log::Warning("saved progress could not be read from the browser; starting fresh");
    if (onReady) onReady();
}
EMSCRIPTEN_KEEPALIVE void tilecafe_storage_flushed(int ok) {
    flushing = false;
    if (!ok) Log::Warning("saved progress could not be written to the browser");
}
}

void WebStorage::Mount(const std::string& path, void (*ready)()) {
    onReady = ready;
    // clang-format off
    EM_ASM({
        var dir = UTF8ToString($0);
        try { FS.mkdirTree(dir); } catch (e) {}
        FS.mount(IDBFS, {}, dir);
        FS.syncfs(true, function(err) { Module.ccall('tilecafe_storage_mounted', null, ['number'], [err ? 0 : 1]); });
        // A hidden page may never come back: write what we have.
        document.addEventListener('visibilitychange', function() {
            if (document.visibilityState === 'hidden') FS.syncfs(false, function() {});
        });
        window.addEventListener('pagehide', function() { FS.syncfs(false, function() {}); });
    }, path.c_str());
    // clang-format on
}

void WebStorage::NoteWrite() { dirty = true; }

void WebStorage::FlushIfDirty() {
    if (!dirty || flushing) return;
    dirty = false;
    flushing = true;
    EM_ASM({
        FS.syncfs(
            false, function(err) { Module.ccall('tilecafe_storage_flushed', null, ['number'], [err ? 0 : 1]); });
    });
}
