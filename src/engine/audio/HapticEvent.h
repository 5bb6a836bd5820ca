#pragma once
#include <cstdint>

// One haptic play as the automation driver reports it.
struct HapticEvent {
    uint64_t seq = 0;
    int preset = 0;
};
