#pragma once
#include <string>

#include "ads/FullscreenAdapter.h"
#include "ads/RewardedVideoModuleImplementor.h"

// Connects the SDK's rewarded-video module to the mediation service.
class RewardedVideoAdapter : public FullscreenAdapter<RewardedVideoModuleImplementor> {
public:
    using FullscreenAdapter::FullscreenAdapter;

    bool _isRewardedVideoAvailable() const { return flagAvailable(); }
    int _retryAttempt() const { return retryAttempt(); }

    bool IsVideoAvailable() override { return Ready(); }
    // The placement stays with the SDK; the mediation service shows the unit's loaded ad.
    void ShowVideo(const std::string&) override { Show(); }

    void OnAdHidden(const MediationAdInfo& info) override {
        NotifyHidden(info.networkName);
        Load();
    }
    void OnAdReceivedReward(const MediationAdInfo& info) override { NotifyFullyWatched(info.networkName); }
};
