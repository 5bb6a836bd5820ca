/*
 * Reads each accessibility choice from PrefStore on every call, so no copy kept here can go stale.
 * Every setter goes through Changed, which saves, applies and then notifies. Only reduced motion
 * and text size are pushed into engine globals; the other three are read by whoever needs them.
 */
#include "shell/AccessibilitySettings.h"

#include <cstdlib>
#include <cstring>

#include "analytics/ProductAnalytics.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/MotionPolicy.h"
#include "engine/ui/Text.h"

namespace {
bool Flag(const char* key, bool fallback) { return PrefStore::GetInt(key, fallback ? 1 : 0) != 0; }

// The order matters: Apply reads the stored value back, and listeners must find it both saved and
// applied. It runs in full even when the new value equals the old one.
void Changed(const char* key, int value) {
    PrefStore::SetInt(key, value);
    AccessibilitySettings::Apply();
    AccessibilitySettings::OnChanged.Invoke();
}
}  // namespace

bool AccessibilitySettings::PlatformReducedMotion() {
    const char* v = std::getenv("TILECAFE_REDUCED_MOTION");
    // Other values, "true" among them, count as no request.
    return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "reduce") == 0);
}

// The platform's answer is only the fallback: a saved 0 keeps full motion even when the platform
// asks for less.
bool AccessibilitySettings::ReducedMotion() { return Flag(kReducedMotionKey, PlatformReducedMotion()); }

int AccessibilitySettings::TextSize() {
    // A tampered save reads as the nearest size there is.
    const int size = PrefStore::GetInt(kTextSizeKey, 0);
    return size < 0 ? 0 : size >= kTextSizes ? kTextSizes - 1 : size;
}

bool AccessibilitySettings::TileSymbols() { return Flag(kTileSymbolsKey, false); }
bool AccessibilitySettings::RelaxedCafe() { return Flag(kRelaxedCafeKey, false); }
bool AccessibilitySettings::LeftHanded() { return Flag(kLeftHandedKey, false); }

void AccessibilitySettings::SetReducedMotion(bool on) { Changed(kReducedMotionKey, on ? 1 : 0); }
void AccessibilitySettings::SetTextSize(int size) {
    Changed(kTextSizeKey, size < 0 ? 0 : size >= kTextSizes ? kTextSizes - 1 : size);
}
void AccessibilitySettings::SetTileSymbols(bool on) { Changed(kTileSymbolsKey, on ? 1 : 0); }
void AccessibilitySettings::SetRelaxedCafe(bool on) { Changed(kRelaxedCafeKey, on ? 1 : 0); }
void AccessibilitySettings::SetLeftHanded(bool on) { Changed(kLeftHandedKey, on ? 1 : 0); }

void AccessibilitySettings::Apply() {
    MotionPolicy::reduced = ReducedMotion();
    // Size 1 gives 115 percent, so a scale of 1.15; TextSize's clamping keeps the index inside the
    // table.
    Text::sizeScale = static_cast<float>(kTextPercent[TextSize()]) / 100.f;
}

void AccessibilitySettings::ReportToAnalytics() {
    ProductAnalytics::SetUserProperty("reduced_motion", ReducedMotion());
    ProductAnalytics::SetUserProperty("text_size", kTextPercent[TextSize()]);
    ProductAnalytics::SetUserProperty("tile_symbols", TileSymbols());
    ProductAnalytics::SetUserProperty("relaxed_cafe", RelaxedCafe());
    ProductAnalytics::SetUserProperty("left_handed", LeftHanded());
}
