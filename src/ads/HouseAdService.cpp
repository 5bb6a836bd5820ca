/*
 * Plays the part of an ad network with the game's own panels, keeping one unit and one listener
 * per format. LoadAd starts a timed routine that draws whether the load fills and then tells the
 * listener. ShowAd uses up the loaded unit, opens a panel and reports the display a frame later;
 * the panel's onFinished leads to Closed, which reports the reward and the hiding. Waits run as
 * routines on a host object made on first use, and listeners are looked up when a callback is due,
 * so one cleared in the meantime is not called.
 */
#include "ads/HouseAdService.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Settings.h"

namespace {
// A stored 1.7 counts as 1 and a stored -0.2 as 0.
float Chance(const char* key, float fallback) { return std::clamp(Settings::GetFloat(key, fallback), 0.f, 1.f); }
}  // namespace

HouseAdService::HouseAdService() {
    fillRate = Chance("ads_fill", 1);
    failRate = Chance("ads_fail_rate", 0);
}

HouseAdService::~HouseAdService() {
    if (HouseAdPanel* p = panel_.get()) {
        // Both callbacks capture this service, so they are cleared before the panel goes. The root
        // is destroyed because a builder may put the panel component deeper in its view tree.
        p->onFinished = nullptr;
        p->onClicked = nullptr;
        GameObject::Destroy(&p->transform.root()->gameObject);
    }
    if (GameObject* b = bannerView_.get()) GameObject::Destroy(b);
    if (AdsHost* h = host_.get()) {
        // Nothing scheduled may reach this service once it is gone, even later in this frame.
        h->StopAllRoutines();
        GameObject::Destroy(&h->gameObject);
    }
}

int HouseAdService::Slot(Orbly::AdType format) {
    switch (format) {
        case Orbly::AdType::RewardedVideo: return 0;
        case Orbly::AdType::Interstitial: return 1;
        // Every other format, None included, shares the banner's slot, so the index stays within
        // the three-element arrays.
        default: return 2;
    }
}

MediationAdInfo HouseAdService::Info(Orbly::AdType format) const {
    MediationAdInfo info;
    info.adUnitIdentifier = UnitOf(format).adUnitIdentifier;
    info.networkName = networkName;
    info.adFormat = format == Orbly::AdType::RewardedVideo  ? "REWARDED"
                    : format == Orbly::AdType::Interstitial ? "INTER"
                                                            : "BANNER";
    info.revenue = 0;  // our own ads earn nothing
    // Under age overrides an allowed personalisation, even if the consent passed in has both set.
    info.personalised = consent_.personalised && !consent_.underAge;
    info.underAge = consent_.underAge;
    return info;
}

AdsHost* HouseAdService::Host() {
    if (!host_) host_ = AdsHost::Create("HouseAds");
    return host_.get();
}

bool HouseAdService::Draw(float chance) {
    // Certain outcomes return before the generator is used, so the default rates of 1 and 0 draw
    // no random numbers.
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    return rng_.Value() < chance;
}

void HouseAdService::Post(std::function<void()> fn) { Host()->StartRoutine(Later(std::move(fn))); }

Routine HouseAdService::Later(std::function<void()> fn) {
    co_await Wait::Frame();
    fn();
}

void HouseAdService::SetListener(Orbly::AdType format, MediationListener* listener) {
    listeners_[static_cast<size_t>(Slot(format))] = listener;
}

// Starting a load drops the ad already held. A call during a running load starts no second one;
// that load then reports under the identifier stored here last.
void HouseAdService::LoadAd(Orbly::AdType format, const std::string& adUnitIdentifier) {
    Unit& unit = UnitOf(format);
    unit.adUnitIdentifier = adUnitIdentifier;
    unit.loaded = false;
    if (unit.loading) return;
    unit.loading = true;
    Host()->StartRoutine(Loading(format));
}

Routine HouseAdService::Loading(Orbly::AdType format) {
    co_await Wait::Realtime(loadSeconds);
    Unit& unit = UnitOf(format);
    // Cleared before the listener is told, so a handler that calls LoadAd starts a new load and is
    // not turned away as already loading.
    unit.loading = false;
    unit.loaded = Draw(fillRate);
    MediationListener* listener = ListenerOf(format);
    if (!listener) co_return;
    if (unit.loaded) listener->OnAdLoaded(Info(format));
    else listener->OnAdLoadFailed(unit.adUnitIdentifier, {204, "no fill"});
}

bool HouseAdService::IsAdReady(Orbly::AdType format, const std::string&) const {
    return available_ && UnitOf(format).loaded;
}

bool HouseAdService::IsLoaded(Orbly::AdType format) const { return UnitOf(format).loaded; }

// Reports a refused or failed show on the next frame, so ShowAd has returned before the adapter
// hears of it and loads again.
void HouseAdService::FailShow(Orbly::AdType format, int code, const std::string& message) {
    Post([this, format, code, message] {
        if (MediationListener* l = ListenerOf(format)) l->OnAdDisplayFailed(Info(format), {code, message});
    });
}

void HouseAdService::ShowAd(Orbly::AdType format, const std::string&) {
    Unit& unit = UnitOf(format);
    if (panel_) return FailShow(format, -23, "another ad is on screen");
    if (!unit.loaded || !available_) return FailShow(format, -24, "no ad is ready");
    // Taken and reset only after the two refusals above, so a show that is turned away leaves the
    // forced ending for the next one.
    const Next next = next_;
    next_ = Next::AsPlayed;
    unit.loaded = false;  // a shown ad is used up; the adapter loads the next
    // Only an ad played normally is subject to failRate; Complete and Close skip the draw, so a
    // forced ending cannot be lost to chance.
    if (next == Next::Fail || (next == Next::AsPlayed && Draw(failRate)))
        return FailShow(format, -1, "the ad could not be shown");
    HouseAdPanel* panel = OpenPanel(format);
    // Set at once and not in the posted callback, so a second ShowAd in the same frame is refused
    // with -23.
    panel_ = panel;
    Post([this, format, next] {
        MediationListener* l = ListenerOf(format);
        if (l) l->OnAdDisplayed(Info(format));
        if (l) l->OnAdRevenuePaid(Info(format));
        if (next == Next::AsPlayed) return;
        // Told how it ends: on screen for one frame, then over.
        Post([this, next] { Finish(next == Next::Complete); });
    });
}

HouseAdPanel* HouseAdService::OpenPanel(Orbly::AdType format) {
    // Cycles through the three creatives in enum order, 0, 1, 2 and back to 0, with one counter
    // for both full-screen formats.
    const auto creative = static_cast<HouseAdPanel::Creative>(nextCreative_);
    nextCreative_ = (nextCreative_ + 1) % 3;
    HouseAdPanel* panel = panelBuilder ? panelBuilder(format, creative) : nullptr;
    // The fallback also covers a builder that returns null. Either way the callbacks and the ad's
    // data are set below, so a builder need not do it.
    if (!panel) {
        GameObject* g = GameObject::Create("HouseAd");
        SceneManager::DontDestroyOnLoad(g);
        panel = g->AddComponent<HouseAdPanel>();
    }
    panel->format = format;
    panel->creative = creative;
    panel->onFinished = [this, format](bool rewarded) { Closed(format, rewarded); };
    panel->onClicked = [this, format] {
        if (MediationListener* l = ListenerOf(format)) l->OnAdClicked(Info(format));
    };
    return panel;
}

// Runs from the panel's onFinished. The panel reference is cleared before the listener is called,
// so a handler that shows another ad is not refused because of this one. The reward is reported
// before the hiding.
void HouseAdService::Closed(Orbly::AdType format, bool rewarded) {
    if (HouseAdPanel* p = panel_.get()) GameObject::Destroy(&p->transform.root()->gameObject);
    panel_ = nullptr;
    MediationListener* l = ListenerOf(format);
    if (!l) return;
    if (rewarded) l->OnAdReceivedReward(Info(format));
    // The reward handler may have replaced the listener (a new service); look it up again.
    if ((l = ListenerOf(format))) l->OnAdHidden(Info(format));
}

bool HouseAdService::Finish(bool complete) {
    HouseAdPanel* p = panel_.get();
    if (!p || p->finished()) return false;
    if (complete) p->Finish(true);
    else p->CloseWithoutReward();
    return true;
}

// Only stores the look and starts the load; the view is built by ShowBanner, which does nothing
// until that load has filled.
void HouseAdService::CreateBanner(const std::string& adUnitIdentifier, BannerPosition position, Color background) {
    bannerPosition_ = position;
    bannerBackground_ = background;
    LoadAd(Orbly::AdType::Banner, adUnitIdentifier);
}

void HouseAdService::SetBannerPlacement(const std::string&, const std::string& placement) {
    bannerPlacement_ = placement;
}

void HouseAdService::ShowBanner(const std::string&) {
    // A second show keeps the existing view. The banner's unit stays loaded after showing, so it
    // can be hidden and shown again without a new load.
    if (bannerView_ || !UnitOf(Orbly::AdType::Banner).loaded) return;
    GameObject* view = bannerBuilder ? bannerBuilder(bannerPosition_, bannerBackground_) : nullptr;
    if (!view) view = GameObject::Create("HouseBanner");
    SceneManager::DontDestroyOnLoad(view);
    bannerView_ = view;
}

void HouseAdService::HideBanner(const std::string&) {
    if (GameObject* b = bannerView_.get()) GameObject::Destroy(b);
    bannerView_ = nullptr;
}

// A full-screen ad is named ahead of a banner that is also up, and a panel that has finished no
// longer counts.
Orbly::AdType HouseAdService::Showing() const {
    if (HouseAdPanel* p = panel_.get(); p && !p->finished()) return p->format;
    if (bannerView_) return Orbly::AdType::Banner;
    return Orbly::AdType::None;
}
