#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/ResetOnEngineReset.h"

// The player's privacy answer: an age band and two choices, analytics and personalised ads, each off
// until allowed, for one version of the privacy notice. It lives here, below the shell and the ads,
// so that analytics, the ad layer and the shell's screens all read the one state.
//
// Nothing is recorded until the answer allows analytics: Load switches the analytics recording off
// at once, and every change applies to it immediately. Under 16 both choices stay off whatever the
// save says. The setting "consent" ("all" or "necessary") answers ahead for test rigs, kiosks and
// the capture mode, as an adult who chose that; it is never saved, and it answers again at each start.
class ConsentState {
public:
    // Saved as "ConsentAge": the three equal answers of the screen; 0 (or missing) is not asked yet.
    enum class Age { Unknown = 0, Under13 = 1, From13To15 = 2, Adult = 3 };

    static constexpr const char* kAnalyticsKey = "ConsentAnalytics";
    static constexpr const char* kAdsKey = "ConsentAds";
    static constexpr const char* kAgeKey = "ConsentAge";
    static constexpr const char* kVersionKey = "ConsentVersion";
    // The privacy notice, with its version: a new version asks again.
    static constexpr const char* kNoticeAsset = "Privacy/PrivacyNotice";

    // Reads the save, the setting and the notice's version, and applies the result. `unsetAnswer` is
    // what stands for a missing setting ("necessary" in the capture mode), empty to ask the player.
    static void Load(std::string_view unsetAnswer = {});
    // Load, unless this run has loaded already.
    static void EnsureLoaded();
    static bool loaded();

    // The privacy screen has to be answered before the game goes on.
    static bool NeedsAnswer();
    static bool answeredBySetting();
    static bool analytics();
    static bool personalisedAds();
    static Age age();
    // Under 16, or not yet told: what the ad layer treats as a child.
    static bool underAge();
    // The choices cannot be switched on (under 16).
    static bool locked();
    static int noticeVersion();
    static std::string noticeTitle();
    static std::string noticeText();

    // The screen's answer: saved, and applied at once; under 16 both choices are saved off.
    static void Answer(Age age, bool analytics, bool personalisedAds);
    // The settings' switches; false (nothing changes) while locked or before an answer.
    static bool SetAnalytics(bool on);
    static bool SetPersonalisedAds(bool on);

    // The run's start-up reports (registration, active days) are due: they go out now when analytics
    // is allowed, or the moment it is, once per run.
    static void StartReports();

    // The saved keys, kept by a wipe of a new player's leftovers.
    static const std::vector<std::string_view>& Keys();
    static const char* ToString(Age age);
    // Raised after every change of what is allowed.
    static inline Event<> OnChanged;

private:
    static void Apply();
    static void Save();
    // Back to not loaded: the next run (or test) reads the save again.
    static void Forget();
    static inline const ResetOnEngineReset resets_{OnChanged, Forget};
};
