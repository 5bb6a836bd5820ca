#pragma once
#include <vector>

// One step of a rumble pattern: both motors at the given strengths (0..1) for durationMs; a step with
// both at 0 is a pause.
struct HapticStep {
    int durationMs = 0;
    float low = 0.0f;   // the heavy, low-frequency motor
    float high = 0.0f;  // the light, high-frequency motor
};

struct HapticPattern {
    int preset = 0;
    const char* name = "";
    std::vector<HapticStep> steps;
};

// The platform presets by number: 0 selection, 1 success, 2 warning, 3 failure, 4 light impact,
// 5 medium impact, 6 heavy impact, 7 rigid impact, 8 soft impact. Null for any other number.
const HapticPattern* FindHapticPreset(int preset);
