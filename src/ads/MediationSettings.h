#pragma once
#include <string>

#include "ads/MediationService.h"
#include "ads/Orbly.h"
#include "engine/core/Math.h"

// The mediation settings of the publisher SDK: the ad unit of each format (for the Android
// platform), and where and on what colour a banner shows. Read from the content file
// "Settings/MediationSettings"; what it leaves out keeps the values below.
struct MediationSettings {
    std::string rewardedAdUnit = "house-rewarded";
    std::string interstitialAdUnit = "house-interstitial";
    std::string bannerAdUnit = "house-banner";
    BannerPosition bannerPosition = BannerPosition::Bottom;
    Color bannerBackground = Color(1.0f, 0.965f, 0.902f, 1);

    const std::string& AdUnitFor(Orbly::AdType type) const;
    static MediationSettings Load();
};
