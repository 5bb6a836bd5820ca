#pragma once
#include <string>

// What the mediation service says about one ad.
struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    std::string adFormat;  // "REWARDED", "INTER", "BANNER"
    double revenue = 0;    // US dollars of this impression
    // The privacy choice it was served under: personalised only when the player allowed it; under
    // age (under 16, or not told yet) is never personalised.
    bool personalised = false;
    bool underAge = true;
};

struct MediationError {
    int code = 0;
    std::string message;
};

// The mediation service's callbacks for one ad format; an adapter implements them. They come on
// the frame thread, never from inside the call that caused them.
class MediationListener {
public:
    virtual ~MediationListener() = default;
    virtual void OnAdLoaded(const MediationAdInfo& info) = 0;
    virtual void OnAdLoadFailed(const std::string& adUnitIdentifier, const MediationError& error) = 0;
    virtual void OnAdDisplayed(const MediationAdInfo&) {}
    virtual void OnAdDisplayFailed(const MediationAdInfo&, const MediationError&) {}
    virtual void OnAdClicked(const MediationAdInfo&) {}
    virtual void OnAdHidden(const MediationAdInfo&) {}
    virtual void OnAdReceivedReward(const MediationAdInfo&) {}
    virtual void OnAdRevenuePaid(const MediationAdInfo&) {}
};
