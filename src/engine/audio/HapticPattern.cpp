#include "engine/audio/HapticPattern.h"

#include <array>

namespace {
// Shaped after the phone presets: notifications are short sequences, impacts single taps whose weight
// decides the motor (rigid is sharp and high, soft is long and low).
const std::array<HapticPattern, 9> kPresets = {{
    {0, "selection", {{12, 0.0f, 0.35f}}},
    {1, "success", {{35, 0.35f, 0.5f}, {70, 0, 0}, {45, 0.7f, 0.9f}}},
    {2, "warning", {{45, 0.7f, 0.8f}, {90, 0, 0}, {35, 0.35f, 0.45f}}},
    {3, "failure", {{40, 0.6f, 0.7f}, {55, 0, 0}, {40, 0.6f, 0.7f}, {55, 0, 0}, {70, 0.9f, 1.0f}}},
    {4, "light impact", {{15, 0.15f, 0.4f}}},
    {5, "medium impact", {{22, 0.45f, 0.6f}}},
    {6, "heavy impact", {{32, 0.9f, 0.8f}}},
    {7, "rigid impact", {{10, 0.1f, 0.95f}}},
    {8, "soft impact", {{45, 0.5f, 0.15f}}},
}};
}  // namespace

const HapticPattern* FindHapticPreset(int preset) {
    if (preset < 0 || preset >= static_cast<int>(kPresets.size())) return nullptr;
    return &kPresets[preset];
}
