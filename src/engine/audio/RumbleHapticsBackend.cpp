/*
 * Plays rumble patterns on one SDL game controller from a worker thread, so a caller does not wait
 * for a pattern to finish. Play puts a pattern into the single pending slot and wakes Run, which
 * drops what it is playing and takes the new one. The mutex guards controller, pending and
 * stopping, and Run gives it up while it waits.
 */
#include "engine/audio/RumbleHapticsBackend.h"

#include <chrono>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

std::unique_ptr<RumbleHapticsBackend> RumbleHapticsBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Haptics: no controller support (") + SDL_GetError() + "); recording only");
        return nullptr;
    }
    std::unique_ptr<RumbleHapticsBackend> backend(new RumbleHapticsBackend());
    backend->RefreshControllers();
    backend->worker = std::thread([b = backend.get()] { b->Run(); });
    return backend;
}

RumbleHapticsBackend::~RumbleHapticsBackend() {
    {
        std::lock_guard lock(mutex);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. The join must come before the controller is closed, as Run uses it.
        stopping = true;
    }
    signal.notify_all();
    if (worker.joinable()) worker.join();
    if (controller) SDL_GameControllerClose(controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void RumbleHapticsBackend::RefreshControllers() {
    std::lock_guard lock(mutex);
    if (controller && !SDL_GameControllerGetAttached(controller)) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    // Stops at the first controller that can rumble; one that is already open and still attached
    // is kept.
    for (int i = 0; !controller && i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c)) {
            controller = c;
            Log::Info(std::string("Haptics: rumble on ") +
                      (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "controller"));
        } else if (c) {
            SDL_GameControllerClose(c);
        }
    }
}

bool RumbleHapticsBackend::HasController() const {
    std::lock_guard lock(mutex);
    return controller != nullptr;
}

void RumbleHapticsBackend::Play(const HapticPattern& pattern) {
    {
        std::lock_guard lock(mutex);
        if (!controller) return;
        // Keeps just the pointer, so the pattern must outlive its playing; the presets from
        // FindHapticPreset live in a static table.
        pending = &pattern;
    }
    signal.notify_all();
}

void RumbleHapticsBackend::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        signal.wait(lock, [this] { return stopping || pending; });
        if (stopping) return;
        const HapticPattern* pattern = pending;
        pending = nullptr;
        for (const HapticStep& step : pattern->steps) {
            // RefreshControllers may have closed the controller during the last wait, so it is
            // tested before each step.
            if (!controller) break;
            auto strength = [](float v) { return static_cast<Uint16>(v * 0xFFFF); };
            // Asked for a little longer than the step so the motor does not dip between steps.
            SDL_GameControllerRumble(controller, strength(step.low), strength(step.high), step.durationMs + 15);
            // Serves as both the step's length and the way to cut it short: a new pattern or a
            // shutdown ends the wait early.
            signal.wait_for(lock, std::chrono::milliseconds(step.durationMs), [this] { return stopping || pending; });
            if (stopping || pending) break;
        }
        // Cuts off the extra 15 ms of the last step. With a new pattern pending this is skipped,
        // as its first step sets the motors anyway.
        if (controller && !pending) SDL_GameControllerRumble(controller, 0, 0, 0);
    }
}
