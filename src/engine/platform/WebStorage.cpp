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
    // One tab plays: two would each save from their own copy and undo each other's progress. The
    // first tab holds a lock across the browser's tabs for as long as it lives (the browser lets go
    // when it closes); another tab shows the page's message and never reads or writes the saves.
    // Without the Web Locks API (a page served over plain HTTP to another machine) tabs ask each
    // other over a broadcast channel instead.
    // clang-format off
    EM_ASM({
        var dir = UTF8ToString($0);
        var name = 'tilecafe-saves:' + dir;
        function mount() {
            try { FS.mkdirTree(dir); } catch (e) {}
            FS.mount(IDBFS, {}, dir);
            FS.syncfs(true, function(err) { Module.ccall('tilecafe_storage_mounted', null, ['number'], [err ? 0 : 1]); });
            // A hidden page may never come back: write what we have.
            document.addEventListener('visibilitychange', function() {
                if (document.visibilityState === 'hidden') FS.syncfs(false, function() {});
            });
            window.addEventListener('pagehide', function() { FS.syncfs(false, function() {}); });
        }
        function elsewhere() {
            console.warn('the game is open in another tab; this one leaves the saves alone');
            if (Module.onGameOpenElsewhere) Module.onGameOpenElsewhere();
        }
        if (navigator.locks && navigator.locks.request) {
            navigator.locks.request(name, {ifAvailable: true}, function(lock) {
                if (!lock) { elsewhere(); return; }
                mount();
                return new Promise(function() {});
            });
        } else if (typeof BroadcastChannel !== 'undefined') {
            var channel = new BroadcastChannel(name);
            var playing = false;
            var answered = false;
            channel.onmessage = function(e) {
                if (e.data === 'who plays?' && playing) channel.postMessage('playing');
                if (e.data === 'playing') answered = true;
            };
            channel.postMessage('who plays?');
            setTimeout(function() {
                if (answered) { channel.close(); elsewhere(); return; }
                playing = true;
                mount();
            }, 300);
        } else {
            mount();
        }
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
