#pragma once

// Frame timing. Game time is real time times the time scale; at scale 0 game time stands still.
class Time {
public:
    static inline float deltaTime = 0;          // game seconds of this frame
    static inline float unscaledDeltaTime = 0;  // real seconds of this frame
    static inline float timeScale = 1;
    static inline double time = 0;                  // game seconds since start
    static inline double unscaledTime = 0;          // real seconds since start (simulated when headless)
    static inline double realtimeSinceStartup = 0;  // same clock as unscaledTime
    static inline double fixedTime = 0;             // game time of the last physics step
    static inline int frameCount = 0;
    static constexpr float fixedDeltaTime = 0.02f;
};
