/*
 * Owns the ad service, its three adapters and the object their retries run on, and forwards the
 * game's ad calls to them. Everything lives in one static Sdk, reached through State, or through
 * Ready when the service must exist. Initialize drops the old set, passes on the player's consent,
 * then builds and starts the adapters; Drop takes them down in the reverse dependency order.
 */
#include "ads/Orbly.h"

#include "ads/AdsHost.h"
#include "ads/BannerAdapter.h"
#include "ads/HouseAdService.h"
#include "ads/InterstitialAdapter.h"
#include "ads/MediationSettings.h"
#include "ads/RewardedVideoAdapter.h"
#include "analytics/ConsentState.h"
#include "analytics/PublisherSdk.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {
struct Sdk {
    std::unique_ptr<MediationService> service;
    Ref<AdsHost> host;
    std::unique_ptr<RewardedVideoAdapter> rewarded;
    std::unique_ptr<InterstitialAdapter> interstitial;
    std::unique_ptr<BannerAdapter> banner;
    Connection consentChanged;
};

AdConsent consent;

// Built on first use and never starts the service, unlike Ready.
Sdk& State() {
    static Sdk sdk;
    return sdk;
}

// Leaves consent as it is. On an empty state it has nothing to release, so Initialize can call it
// the first time too.
void Drop() {
    Sdk& s = State();
    // Adapters first: they take their listeners off the service.
    s.rewarded.reset();
    s.interstitial.reset();
    s.banner.reset();
    s.consentChanged.Disconnect();
    s.service.reset();
    if (AdsHost* h = s.host.get()) {
        // The adapters have already stopped their retries through this host, which is why it goes
        // after them.
        h->StopAllRoutines();
        GameObject::Destroy(&h->gameObject);
    }
    s.host = nullptr;
}

// The first call that needs the SDK starts it with the house service, so callers need not call
// Initialize first.
Sdk& Ready() {
    if (!State().service) Orbly::Initialize();
    return State();
}
}  // namespace

void Orbly::Initialize() { Initialize(nullptr); }

void Orbly::Initialize(std::unique_ptr<MediationService> service) {
    Drop();
    // An engine reset also returns consent to its defaults, not personalised and under age, which
    // a plain Shutdown does not do.
    Engine::SetResetHook("Orbly", [] {
        Drop();
        consent = AdConsent{};
    });
    Sdk& s = State();
    // From here on Ready sees a service and does not initialize again, so a nested call cannot
    // restart the set-up.
    s.service = service ? std::move(service) : std::make_unique<HouseAdService>();
    // Before the first load: a request never goes out under a choice the player did not make.
    SetConsent(ConsentState::personalisedAds(), ConsentState::underAge());
    s.consentChanged = ConsentState::OnChanged.Add(
        [] { SetConsent(ConsentState::personalisedAds(), ConsentState::underAge()); });
    s.host = AdsHost::Create("Orbly");
    const MediationSettings settings = MediationSettings::Load();
    s.rewarded = std::make_unique<RewardedVideoAdapter>(*s.service, settings, *s.host);
    s.interstitial = std::make_unique<InterstitialAdapter>(*s.service, settings, *s.host);
    s.banner = std::make_unique<BannerAdapter>(*s.service, settings);
    // Started only after all three exist: each Initialize may load and notify, and a call back
    // into Orbly from there finds every adapter in place.
    s.rewarded->Initialize();
    s.interstitial->Initialize();
    s.banner->Initialize();
}

// Asks State and not Ready, which would create the service and make the answer true every time.
bool Orbly::IsInitialized() { return State().service != nullptr; }
MediationService& Orbly::Service() { return *Ready().service; }
void Orbly::Shutdown() { Drop(); }

RewardedVideoModuleImplementor* Orbly::RewardedModule() { return Ready().rewarded.get(); }
InterstitialModuleImplementor* Orbly::InterstitialModule() { return Ready().interstitial.get(); }
BannerModuleImplementor* Orbly::BannerModule() { return Ready().banner.get(); }

bool Orbly::IsAdAvailable(AdType type) {
    Sdk& s = Ready();
    switch (type) {
        case AdType::RewardedVideo: return s.rewarded->IsVideoAvailable();
        case AdType::Interstitial: return s.interstitial->IsInterstitialAvailable();
        case AdType::Banner: return s.banner->IsBannerAvailable();
        default: return false;
    }
}

void Orbly::ShowRewardVideo(const std::string& placement) { Ready().rewarded->ShowVideo(placement); }
void Orbly::ShowInterstitialVideo(const std::string& placement) { Ready().interstitial->ShowInterstitial(placement); }
void Orbly::ShowBanner(const std::string& placement) { Ready().banner->ShowBanner(placement); }
void Orbly::HideBanner() { Ready().banner->HideBanner(); }

// Under age wins: (true, true) is stored as not personalised. Without a service the choice is only
// stored, and Initialize later reads it afresh from ConsentState.
void Orbly::SetConsent(bool personalised, bool underAge) {
    consent.underAge = underAge;
    consent.personalised = personalised && !underAge;
    if (State().service) State().service->SetConsent(consent);
}

bool Orbly::personalised() { return consent.personalised; }
bool Orbly::underAge() { return consent.underAge; }

void Orbly::NotifyLevelStart(int level) { PublisherSdk::NotifyLevelStart(level); }
void Orbly::NotifyLevelCompleted(int level, bool success) { PublisherSdk::NotifyLevelCompleted(level, success); }

const char* Orbly::ToString(AdType type) {
    switch (type) {
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Interstitial: return "Interstitial";
        case AdType::Banner: return "Banner";
        default: return "None";
    }
}
