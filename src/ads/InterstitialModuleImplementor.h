/*
 * Gives the SDK's interstitial module its ad type, Interstitial, and leaves availability and
 * showing to the adapter that derives from it.
 */
#pragma once
#include <string>

#include "ads/AdModuleImplementor.h"

// The publisher SDK's interstitial module.
class InterstitialModuleImplementor : public AdModuleImplementor {
public:
    InterstitialModuleImplementor() : AdModuleImplementor(Orbly::AdType::Interstitial) {}
    virtual bool IsInterstitialAvailable() = 0;
    virtual void ShowInterstitial(const std::string& placementName) = 0;
};
