#include "engine/platform/CrashTest.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Settings.h"

namespace {
// Unmapped, but not null: a null store is the undefined-behaviour sanitizer's to report, not a fault.
volatile uintptr_t nowhere = 0x1000;
volatile int depthLimit = 1 << 30;

// Deep enough to run out of any stack; the array keeps each frame from being folded away.
int Recurse(int depth) {
    volatile char frame[512];
    frame[depth % 512] = static_cast<char>(depth);
    if (depth >= depthLimit) return frame[0];
    return Recurse(depth + 1) + frame[depth % 512];
}
}  // namespace

bool CrashTest::IsKind(const std::string& kind) {
    return kind == "segv" || kind == "abort" || kind == "throw" || kind == "stack" || kind == "hang" ||
           (kind == "sanitizer" && CrashReporter::Sanitized());
}

void CrashTest::Arm(const std::string& kind, int frames) {
    const int at = Time::frameCount + frames;
    Engine::AddPhaseHook(Engine::Phase::Input, [kind, at] {
        if (Time::frameCount == at) Fail(kind);
    });
}

void CrashTest::Fail(const std::string& kind) {
    if (kind == "segv") *reinterpret_cast<volatile int*>(nowhere) = 1;
    if (kind == "throw") throw std::runtime_error("crash test: nobody catches this");
    if (kind == "stack") std::exit(Recurse(0));
    if (kind == "sanitizer") {
        volatile char* block = new char[16];
        const char past = block[16 + static_cast<int>(nowhere & 1)];
        delete[] block;
        std::exit(past);
    }
    if (kind == "hang") {
        // Three times the watchdog's limit (its report is written meanwhile); then the game goes on.
        const double limit = Settings::GetFloat("watchdog_seconds", 10);
        std::this_thread::sleep_for(std::chrono::duration<double>(limit * 3 + 1));
        return;
    }
    std::abort();
}
