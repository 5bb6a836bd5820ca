/*
 * Detects frames that run too long. The frame hooks publish the start time and a serial number
 * through atomics, and a background thread polls them, writing one hang report when a frame passes
 * the limit. Start and Stop own that thread. In the browser build every call is an empty stub.
 */
#include "engine/platform/Watchdog.h"

#include "engine/core/Engine.h"
#include "engine/platform/CrashReporter.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#endif

#ifdef __EMSCRIPTEN__
void Watchdog::Start(double) {}
void Watchdog::Stop() {}
void Watchdog::FrameBegin() {}
void Watchdog::FrameEnd() {}
int Watchdog::reports() { return 0; }
#else
namespace {
using SteadyClock = std::chrono::steady_clock;

std::atomic<int64_t> frameStart{0};  // steady nanoseconds; 0 while no frame runs
std::atomic<uint64_t> frameSerial{0};
std::atomic<int> written{0};
// Plain, not atomic: Start changes it only after Stop has joined the old thread and before the new
// one exists.
double limit = 10;
// Never destroyed while it runs: an exit from elsewhere must not meet a joinable thread.
std::thread* watcher = nullptr;
std::mutex mutex;
std::condition_variable wake;
bool stopping = false;
// Stays set after Stop, because the phase hooks are added once and remain; a second Start must not
// add them again.
bool hooked = false;

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// A debugger holds the frame as long as it likes.
bool Debugged() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    // Where the file can't be opened, the process counts as not debugged and the report goes
    // ahead.
    if (fd < 0) return false;
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    const char* tracer = std::strstr(text, "TracerPid:");
    if (!tracer) return false;
    tracer += 10;
    while (*tracer == ' ' || *tracer == '\t') ++tracer;
    return *tracer != '0';
}

void Watch() {
    // Serials start at 1, so 0 matches no frame.
    uint64_t reported = 0;
    std::unique_lock lock(mutex);
    while (!stopping) {
        wake.wait_for(lock, std::chrono::milliseconds(100));
        if (stopping) break;
        const int64_t started = frameStart.load();
        const uint64_t serial = frameSerial.load();
        // Skips the gap between frames and a frame already reported.
        if (started == 0 || serial == reported) continue;
        const double stuck = static_cast<double>(Now() - started) / 1e9;
        // Debugged runs only once the limit is passed. The serial is not marked then, so a frame
        // still stuck after the debugger detaches is reported.
        if (stuck < limit || Debugged()) continue;
        reported = serial;
        // Released while the report is written, so that Stop can set its flag meanwhile; its join
        // still waits for the report to finish.
        lock.unlock();
        const std::string path = CrashReporter::WriteHangReport(limit);
        ++written;
        if (!path.empty()) {
            // Standard error directly: the log's lock may be held by the stuck thread.
            const std::string note = "tilecafe: a frame has not finished in " +
                                     std::to_string(static_cast<int>(limit)) + " s; hang report " + path + "\n";
            if (::write(2, note.data(), note.size()) < 0) {
                // nowhere else to say it
            }
        }
        lock.lock();
    }
}
}  // namespace

void Watchdog::Start(double limitSeconds) {
    Stop();
    // Written this way round so that NaN also turns the watchdog off.
    if (!(limitSeconds > 0)) return;
    limit = limitSeconds;
    if (!hooked) {
        hooked = true;
        Engine::AddPhaseHook(Engine::Phase::FrameStart, [] { FrameBegin(); });
        Engine::AddPhaseHook(Engine::Phase::FrameEnd, [] { FrameEnd(); });
    }
    stopping = false;
    watcher = new std::thread(Watch);
}

void Watchdog::Stop() {
    if (!watcher) return;
    {
        // The watcher holds this mutex from its check of `stopping` until it waits, so the wake-up
        // can't fall between the two.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    watcher->join();
    delete watcher;
    watcher = nullptr;
}

void Watchdog::FrameBegin() {
    ++frameSerial;
    frameStart = Now();
}

void Watchdog::FrameEnd() { frameStart = 0; }

int Watchdog::reports() { return written.load(); }
#endif
