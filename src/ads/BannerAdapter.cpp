/*
 * Drives one banner through the mediation service, creating it at the first show and holding a
 * show that comes before the load. `showPending_` carries that wish to the load callbacks, which
 * either show the banner or report the failure.
 */
#include "ads/BannerAdapter.h"

BannerAdapter::BannerAdapter(MediationService& service, const MediationSettings& settings)
    : service_(service), settings_(settings) {}

// The service must not keep a pointer to an adapter that is gone.
BannerAdapter::~BannerAdapter() { service_.SetListener(adType(), nullptr); }

void BannerAdapter::Initialize() {
    service_.SetListener(adType(), this);
    adUnitIdentifier_ = settings_.bannerAdUnit;
    IsBannerAvailableFlag = true;
}

void BannerAdapter::ShowBanner(const std::string& placementName) {
    if (!created_) {
        created_ = true;
        service_.CreateBanner(adUnitIdentifier_, settings_.bannerPosition, settings_.bannerBackground);
        NotifyRequested();
    }
    service_.SetBannerPlacement(adUnitIdentifier_, placementName);
    // No result is reported yet; the load callbacks do it later.
    if (!_isBannerLoaded) {
        showPending_ = true;
        return;
    }
    service_.ShowBanner(adUnitIdentifier_);
    visible_ = true;
    NotifyShown(true, 0, "", _bannerAdNetworkName);
}

void BannerAdapter::HideBanner() {
    // A show still waiting counts as up, so hiding also cancels it and a later load does not bring
    // the banner up.
    const bool wasUp = visible_ || showPending_;
    showPending_ = false;
    if (!wasUp) return;
    service_.HideBanner(adUnitIdentifier_);
    visible_ = false;
    NotifyHidden("");
}

void BannerAdapter::OnAdLoaded(const MediationAdInfo& info) {
    _bannerAdNetworkName = info.networkName;
    _isBannerLoaded = true;
    IsBannerAvailableFlag = true;
    NotifyResponded(true, 0, "", info.networkName);
    // A load with no show waiting, such as a refresh, is not reported as shown again.
    if (showPending_) {
        showPending_ = false;
        service_.ShowBanner(adUnitIdentifier_);
        visible_ = true;
        NotifyShown(true, 0, "", _bannerAdNetworkName);
    }
}

void BannerAdapter::OnAdLoadFailed(const std::string&, const MediationError& error) {
    NotifyResponded(false, error.code, error.message, "");
    // Nothing will show: the caller hears so instead of a success that never happened.
    if (showPending_) {
        showPending_ = false;
        NotifyShown(false, error.code, error.message, "");
    }
}
