#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/audio/HapticPattern.h"

struct _SDL_GameController;

// Plays haptic patterns on the first game controller that can rumble. Patterns run on a small thread
// so that their pauses never hold up a frame; a new pattern replaces the one still running.
class RumbleHapticsBackend {
public:
    // Initialises SDL's controller support; null (logged) when it is unavailable.
    static std::unique_ptr<RumbleHapticsBackend> Open();
    ~RumbleHapticsBackend();
    RumbleHapticsBackend(const RumbleHapticsBackend&) = delete;
    RumbleHapticsBackend& operator=(const RumbleHapticsBackend&) = delete;

    // Opens a controller if none is open, or drops one that was unplugged. Frame thread; call on start-up
    // and on controller added/removed events.
    void RefreshControllers();
    bool HasController() const;
    void Play(const HapticPattern& pattern);

private:
    RumbleHapticsBackend() = default;
    void Run();

    mutable std::mutex mutex;
    std::condition_variable signal;
    _SDL_GameController* controller = nullptr;
    const HapticPattern* pending = nullptr;
    bool stopping = false;
    std::thread worker;
};
