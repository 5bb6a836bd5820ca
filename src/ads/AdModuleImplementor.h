#pragma once
#include <string>

#include "ads/MediationListener.h"
#include "ads/Orbly.h"

// The publisher SDK's base of an ad module: what an adapter reports about its format. The SDK
// turns the reports into the facade's events (shown -> OnAdOpened or OnAdShowFailed, hidden ->
// OnAdClosed, a rewarded video fully watched -> OnRewardedVideoAdRewarded) and into ad reports.
class AdModuleImplementor {
public:
    explicit AdModuleImplementor(Orbly::AdType adType) : adType_(adType) {}
    virtual ~AdModuleImplementor() = default;
    AdModuleImplementor(const AdModuleImplementor&) = delete;
    AdModuleImplementor& operator=(const AdModuleImplementor&) = delete;

    // The SDK's initialiser interface.
    virtual void Initialize() = 0;

    Orbly::AdType adType() const { return adType_; }

protected:
    void NotifyRequested();
    void NotifyResponded(bool success, int errorCode, const std::string& errorMessage, const std::string& networkName);
    void NotifyShown(bool success, int errorCode, const std::string& errorMessage, const std::string& networkName);
    void NotifyClicked(const std::string& networkName);
    void NotifyHidden(const std::string& networkName);
    void NotifyFullyWatched(const std::string& networkName);
    // An impression, with the privacy choice the ad was served under.
    void NotifyImpressionData(const MediationAdInfo& info);

private:
    Orbly::AdType adType_;
};
