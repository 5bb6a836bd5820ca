#pragma once
#include <string>

#include "ads/BannerModuleImplementor.h"
#include "ads/MediationService.h"
#include "ads/MediationSettings.h"

// Connects the SDK's banner module to the mediation service. A banner asked for before it has
// loaded shows once it loads; "shown" is reported only when it does (or as an error when the load
// fails), never before.
class BannerAdapter : public BannerModuleImplementor, public MediationListener {
public:
    BannerAdapter(MediationService& service, const MediationSettings& settings);
    ~BannerAdapter() override;

    std::string _bannerAdNetworkName;
    bool _isBannerLoaded = false;
    bool IsBannerAvailableFlag = false;

    void Initialize() override;
    bool IsBannerAvailable() const override { return IsBannerAvailableFlag; }
    void ShowBanner(const std::string& placementName) override;
    void HideBanner() override;

    bool showPending() const { return showPending_; }
    bool visible() const { return visible_; }

    void OnAdLoaded(const MediationAdInfo& info) override;
    void OnAdLoadFailed(const std::string& adUnitIdentifier, const MediationError& error) override;
    void OnAdClicked(const MediationAdInfo& info) override { NotifyClicked(info.networkName); }
    void OnAdRevenuePaid(const MediationAdInfo& info) override { NotifyImpressionData(info); }

private:
    MediationService& service_;
    MediationSettings settings_;
    std::string adUnitIdentifier_;
    bool created_ = false;
    bool showPending_ = false;
    bool visible_ = false;
};
