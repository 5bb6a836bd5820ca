#pragma once
#include <string>

#include "ads/FullscreenAdapter.h"
#include "ads/InterstitialModuleImplementor.h"

// Connects the SDK's interstitial module to the mediation service.
class InterstitialAdapter : public FullscreenAdapter<InterstitialModuleImplementor> {
public:
    using FullscreenAdapter::FullscreenAdapter;

    bool _isInterstitialAvailable() const { return flagAvailable(); }
    int _retryAttempt() const { return retryAttempt(); }

    bool IsInterstitialAvailable() override { return Ready(); }
    void ShowInterstitial(const std::string&) override { Show(); }

    // An interstitial that was hidden counts as watched.
    void OnAdHidden(const MediationAdInfo& info) override {
        NotifyFullyWatched(info.networkName);
        NotifyHidden(info.networkName);
        Load();
    }
};
