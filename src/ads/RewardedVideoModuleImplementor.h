/*
 * Fixes the ad type to RewardedVideo and leaves the availability check and the showing to the
 * derived adapter.
 */
#pragma once
#include <string>

#include "ads/AdModuleImplementor.h"

// The publisher SDK's rewarded-video module.
class RewardedVideoModuleImplementor : public AdModuleImplementor {
public:
    RewardedVideoModuleImplementor() : AdModuleImplementor(Orbly::AdType::RewardedVideo) {}
    virtual bool IsVideoAvailable() = 0;
    virtual void ShowVideo(const std::string& placementName) = 0;
};
