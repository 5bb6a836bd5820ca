#pragma once

// Process-wide switches set once by main from the command line.
struct AppFlags {
    // A debug run: the cheat panel is reachable and debug operations may show themselves.
    static inline bool debug = false;
    // No window and no audio device; frames advance only when the driver steps them.
    static inline bool headless = false;
};
