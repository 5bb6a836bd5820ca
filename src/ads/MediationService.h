#pragma once
#include <string>

#include "ads/MediationListener.h"
#include "ads/Orbly.h"
#include "engine/core/Math.h"

// What the player allows the ads: personalised ones, and whether the player is under 16 (or has not
// said), when no ad is ever personalised.
struct AdConsent {
    bool personalised = false;
    bool underAge = true;
};

// Where a banner sits on the screen.
enum class BannerPosition { Top, Bottom };

// The ad mediation service the adapters talk to. An implementation loads, holds and shows ads of
// the three formats by ad unit and reports through the listener set for the format. Frame thread.
class MediationService {
public:
    virtual ~MediationService() = default;

    virtual const char* Name() const = 0;
    // The listener stays set until replaced (null clears it); it must outlive the service's use.
    virtual void SetListener(Orbly::AdType format, MediationListener* listener) = 0;

    // Full-screen formats (rewarded video, interstitial).
    virtual void LoadAd(Orbly::AdType format, const std::string& adUnitIdentifier) = 0;
    virtual bool IsAdReady(Orbly::AdType format, const std::string& adUnitIdentifier) const = 0;
    virtual void ShowAd(Orbly::AdType format, const std::string& adUnitIdentifier) = 0;

    // Banners: created once, then shown and hidden; creating also starts its load.
    virtual void CreateBanner(const std::string& adUnitIdentifier, BannerPosition position, Color background) = 0;
    virtual void SetBannerPlacement(const std::string& adUnitIdentifier, const std::string& placement) = 0;
    virtual void ShowBanner(const std::string& adUnitIdentifier) = 0;
    virtual void HideBanner(const std::string& adUnitIdentifier) = 0;

    // The format now on screen, None when nothing shows.
    virtual Orbly::AdType Showing() const = 0;

    // The player's privacy choice; it applies to every later request. Orbly gives it before the
    // first load and again at every change.
    virtual void SetConsent(const AdConsent& consent) = 0;
};
