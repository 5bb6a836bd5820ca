/*
 * Gives the SDK's banner module its ad type, Banner, and leaves availability, showing and hiding
 * to the adapter that derives from it.
 */
#pragma once
#include <string>

#include "ads/AdModuleImplementor.h"

// The publisher SDK's banner module.
class BannerModuleImplementor : public AdModuleImplementor {
public:
    BannerModuleImplementor() : AdModuleImplementor(Orbly::AdType::Banner) {}
    virtual bool IsBannerAvailable() const = 0;
    virtual void ShowBanner(const std::string& placementName) = 0;
    virtual void HideBanner() = 0;
};
