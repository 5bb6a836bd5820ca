/*
 * Logs haptic plays under rising sequence numbers and hands each pattern to the rumble backend
 * when one is open. One mutex guards the log, the counter and the backend pointer, so the calls
 * may come from different threads. Without Init the pointer stays null and plays are just logged.
 */
#include "engine/audio/Haptics.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/HapticPattern.h"
#include "engine/audio/RumbleHapticsBackend.h"
#include "engine/core/Log.h"

namespace {
constexpr size_t kKeptEvents = 4096;

std::mutex hapticsMutex;
std::deque<HapticEvent> events;
uint64_t lastSeq = 0;
std::unique_ptr<RumbleHapticsBackend> rumble;
}  // namespace

void Haptics::Init(HapticsOutput output) {
    Shutdown();
    std::unique_ptr<RumbleHapticsBackend> opened;
#ifndef __EMSCRIPTEN__
    // Rumble patterns play on a thread of their own; the page has none, so it only records.
    if (output == HapticsOutput::Controller) opened = RumbleHapticsBackend::Open();
#endif
    // Taken after the backend has opened, so slow device work does not hold up other calls.
    std::lock_guard lock(hapticsMutex);
    rumble = std::move(opened);
}

void Haptics::Shutdown() {
    // Declared outside the locked block so that the old backend is destroyed, and its worker
    // thread joined, after the mutex is released.
    std::unique_ptr<RumbleHapticsBackend> old;
    {
        std::lock_guard lock(hapticsMutex);
        old = std::move(rumble);
        events.clear();
        lastSeq = 0;
    }
}

void Haptics::Play(int preset) {
    const HapticPattern* pattern = FindHapticPreset(preset);
    if (!pattern) {
        Log::WarningOnce("Haptics: no preset " + std::to_string(preset));
        return;
    }
    std::lock_guard lock(hapticsMutex);
    events.push_back({++lastSeq, preset});
    // The 4097th play drops number 1; numbering carries on, so sinceSeq keeps its meaning.
    if (events.size() > kKeptEvents) events.pop_front();
    if (rumble) rumble->Play(*pattern);
}

void Haptics::RefreshControllers() {
    std::lock_guard lock(hapticsMutex);
    if (rumble) rumble->RefreshControllers();
}

bool Haptics::HasRumble() {
    std::lock_guard lock(hapticsMutex);
    return rumble && rumble->HasController();
}

std::vector<HapticEvent> Haptics::Events(uint64_t sinceSeq) {
    std::lock_guard lock(hapticsMutex);
    std::vector<HapticEvent> out;
    for (const auto& e : events)
        if (e.seq > sinceSeq) out.push_back(e);
    return out;
}
