#pragma once
#include <array>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/ResetOnEngineReset.h"

// The player's accessibility switches. Each is saved under a key of its own the moment it changes
// and applies at once; a player who never opens the panel plays the game as it always was (reduced
// motion then follows what the platform reports).
class AccessibilitySettings {
public:
    static constexpr const char* kReducedMotionKey = "AccessReducedMotion";
    static constexpr const char* kTextSizeKey = "AccessTextSize";  // 0 100 %, 1 115 %, 2 130 %
    static constexpr const char* kTileSymbolsKey = "AccessTileSymbols";
    static constexpr const char* kRelaxedCafeKey = "AccessRelaxedCafe";
    static constexpr const char* kLeftHandedKey = "AccessLeftHanded";

    static constexpr std::array<std::string_view, 5> kKeys = {kReducedMotionKey, kTextSizeKey, kTileSymbolsKey,
                                                              kRelaxedCafeKey, kLeftHandedKey};

    static constexpr int kTextSizes = 3;
    static constexpr int kTextPercent[kTextSizes] = {100, 115, 130};
    // Relaxed cafe: patience is this many times as long.
    static constexpr float kRelaxedPatience = 1.5f;

    // What the platform asks for when the player chose nothing: the browser's
    // prefers-reduced-motion, passed in as TILECAFE_REDUCED_MOTION=1 (also on the desktop).
    static bool PlatformReducedMotion();

    static bool ReducedMotion();
    static int TextSize();
    static bool TileSymbols();
    static bool RelaxedCafe();
    static bool LeftHanded();

    static void SetReducedMotion(bool on);
    static void SetTextSize(int size);
    static void SetTileSymbols(bool on);
    static void SetRelaxedCafe(bool on);
    static void SetLeftHanded(bool on);

    // Pushes the saved choices into the engine (motion policy, text scale). Called at start-up and
    // after every change.
    static void Apply();
    // Every switch as a user property, once a run.
    static void ReportToAnalytics();

    // Raised after any switch changed (already saved and applied).
    static inline Event<> OnChanged;
    static inline const ResetOnEngineReset resets_{OnChanged};
};
