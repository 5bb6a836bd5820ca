#pragma once
#include <string>

// Debug runs only (--debug --crash-test KIND): makes the game fail on purpose in the middle of a
// frame, so that tests see the crash reports the real failures would write. Kinds: "segv" (a write
// through a bad pointer), "abort", "throw" (an exception nobody catches), "stack" (unbounded
// recursion), "hang" (the frame sleeps, for the watchdog), and in sanitizer builds "sanitizer" (a read
// past the end of a heap block, which the address sanitizer reports).
class CrashTest {
public:
    static bool IsKind(const std::string& kind);
    // Fails `kind`-wise in the input phase of the frame `frames` frames from now.
    static void Arm(const std::string& kind, int frames);
    // Fails now (a hang comes back, after three times the watchdog's limit).
    static void Fail(const std::string& kind);
};
