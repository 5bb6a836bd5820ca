#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/HapticEvent.h"

enum class HapticsOutput {
    Recording,   // plays are only recorded
    Controller,  // also rumble a game controller when one is connected
};

// Haptic presets by number (see HapticPattern.h). Every play of a known preset is recorded, with or
// without a device, and Init is optional for that; unknown numbers do nothing (logged once).
class Haptics {
public:
    static void Init(HapticsOutput output);
    static void Shutdown();
    static void Play(int preset);
    // Call on controller added/removed events.
    static void RefreshControllers();
    static bool HasRumble();
    // Plays with a sequence number above sinceSeq, oldest first.
    static std::vector<HapticEvent> Events(uint64_t sinceSeq = 0);
};
