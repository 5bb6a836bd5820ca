/*
 * Runs full-screen ads one at a time. Both kinds start with a connectivity check, then stop game
 * time, subscribe to the ad SDK's events and ask for a video; the close or failure handler undoes
 * all of that. `busy_` is the gate between the two kinds, so each path that sets it has to end in
 * a handler or in FailRequest, which clear it. The cooldown in `waitTime` is counted down by a
 * routine begun in Awake and goes back to the full gap when an ad of either kind closes.
 */
#include "ads/AdManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "analytics/RemoteFetcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"

namespace {
constexpr double kCheckAllowance = 2.0;  // real seconds the connectivity check may take
constexpr double kCheckPoll = 0.1;
// The remote interval may lengthen the gap between interstitials, never bring them closer than this.
constexpr int kMinInterstitialGap = 180;

// The remote interstitial interval ("INTER_T", whole seconds) when it is one the game takes.
std::optional<int> RemoteInterstitialGap() {
    std::string text = RemoteFetcher::GetValue("INTER_T");
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    // Only spaces are trimmed: in " 240 " the first digit is at 1 and the last at 3, so 3
    // characters from 1 give "240". Empty or all-space text has already left above, without a
    // warning.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    int seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text has to be used up: "240s" stops at the "s" and is refused, and a number too
    // large for int comes back as an error.
    if (error != std::errc() || end != text.data() + text.size()) {
        Log::Warning("ads: the remote interstitial interval is not a whole number of seconds; ignored");
        return std::nullopt;
    }
    if (seconds < kMinInterstitialGap) {
        Log::Warning("ads: the remote interstitial interval is below " + std::to_string(kMinInterstitialGap) +
                     " s; ignored");
        return std::nullopt;
    }
    return seconds;
}

// One connectivity request; a check that ends first takes its callback back.
struct Probe {
    bool done = false;
    bool success = false;
    Http::RequestId id = 0;
    Probe() = default;
    // The request's callback holds this object's address, so a copy would not receive the answer.
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    ~Probe() {
        // Runs whenever the routine's frame goes, so a late answer cannot write into a probe that
        // no longer exists. An id of 0 means no request was made.
        if (id && !done) Http::Cancel(id);
    }
};
}  // namespace

AdManager* AdManager::Ensure() {
    if (Instance && !Instance->IsDestroying()) return Instance.get();
    GameObject* g = GameObject::Create("AdManager");
    return g->AddComponent<AdManager>();
}

void AdManager::Awake() {
    // A second manager gives up before it touches the hook, the SDK or the clock, which stay with
    // the first.
    if (Instance && Instance.get() != this) {
        GameObject::Destroy(&gameObject);
        return;
    }
    Instance = this;
    SceneManager::DontDestroyOnLoad(&transform.root()->gameObject);
    SceneLoader::interstitialAttempt = [] {
        if (AdManager::Instance) AdManager::Instance->ShowInterstitial();
    };
    if (!Orbly::IsInitialized()) Orbly::Initialize();
    // Must come before the clock starts, because the clock begins by copying the gap into
    // `waitTime`: a remote 240 makes the first wait 240 instead of 180.
    if (auto gap = RemoteInterstitialGap()) secondsBetweenInterstitial = *gap;
    StartRoutine(CooldownClock());
}

void AdManager::OnDestroy() {
    // A discarded duplicate must not clear the live manager's hook or restart time under its ad.
    if (Instance.get() != this) return;
    if (busy_) RestoreTime();
    SceneLoader::interstitialAttempt = nullptr;
}

int AdManager::rewardedCouter() const { return PrefStore::GetInt(PrefKeys::rewardedCouter, 0); }
void AdManager::setRewardedCouter(int value) { PrefStore::SetInt(PrefKeys::rewardedCouter, value); }
bool AdManager::noAds() const { return PrefStore::GetInt(PrefKeys::NOADS, 0) > 0; }
void AdManager::setNoAds(bool value) { PrefStore::SetInt(PrefKeys::NOADS, value ? 1 : 0); }

// The first interstitial waits out a full gap too. The close handlers write `waitTime` while this
// runs, so the loop rests at 0 instead of ending.
Routine AdManager::CooldownClock() {
    waitTime = secondsBetweenInterstitial;
    while (true) {
        if (waitTime > 0) --waitTime;
        co_await Wait::Seconds(1);
    }
}

// Leaves its result in `connection`. A driver's answer or an empty address is settled before the
// loop, so those cases finish without a single wait.
Routine AdManager::ConnectivityCheck() {
    Probe probe;
    const std::string url = Settings::GetString("ads_connectivity_url");
    if (connectivityAnswer) {
        probe.done = true;
        probe.success = *connectivityAnswer;
    } else if (url.empty()) {
        // No address to ask: the house ads need no network.
        probe.done = true;
        probe.success = true;
    } else {
        Probe* p = &probe;
        probe.id = Http::Get(url, kCheckAllowance, [p](const HttpResult& r) {
            p->done = true;
            p->success = r.ok;
        });
    }
    double allowance = kCheckAllowance;
    while (true) {
        if (probe.done) {
            connection = probe.success && allowance > 0;
            co_return;
        }
        co_await Wait::Realtime(kCheckPoll);
        allowance -= kCheckPoll;
        // Twenty polls of 0.1 use up the allowance of 2.0. Repeated subtraction of 0.1 need not
        // land on exactly 0, so the small margin keeps a twenty-first poll from happening.
        if (allowance <= 1e-9) {
            connection = false;
            co_return;
        }
    }
}

bool AdManager::InterstitialAllowed() const {
    // A missing Day reads as 1, so a new player gets no interstitial until the stored value
    // reaches 3.
    return waitTime <= 0 && !noAds() && PrefStore::GetInt(PrefKeys::Day, 1) >= 3 && !AD_TECH_DISABLE;
}

void AdManager::ShowInterstitial() { StartRoutine(InterstitialAttempt()); }

Routine AdManager::InterstitialAttempt() {
    co_await ConnectivityCheck();
    // Tested after the check, since another ad may have begun meanwhile. Nothing suspends between
    // this test and setting `busy_`, so only one of two overlapping attempts goes on.
    if (!InterstitialAllowed() || !connection || busy_) co_return;
    busy_ = true;
    FreezeTime();
    // Subscribed before the show call, so that an event raised during that call is not missed.
    interstitialAd_.push_back(Orbly::OnAdClosed.Add(this, &AdManager::OnInterstitialClosed));
    interstitialAd_.push_back(Orbly::OnAdOpened.Add(this, &AdManager::OnInterstitialOpened));
    interstitialAd_.push_back(Orbly::OnAdShowFailed.Add(this, &AdManager::OnInterstitialFailed));
    Orbly::ShowInterstitialVideo("Unknown");
}

void AdManager::OnInterstitialOpened(Orbly::AdType type) {
    if (type != Orbly::AdType::Interstitial) return;
    // Game time stays stopped until the ad has gone.
    AnalyticsManager::SendAdEvent(AdType::Interstitial, AdAction::Show, "default");
    AnalyticsManager::SendAdViewEvent(AdType::Interstitial, AdAction::Show, "pre_level", "", 0);
}

void AdManager::OnInterstitialClosed(Orbly::AdType type) {
    // The SDK's events are shared by the formats; a banner being hidden raises this one too and
    // must not end an interstitial.
    if (type != Orbly::AdType::Interstitial) return;
    AnalyticsManager::SendAdEvent(AdType::Interstitial, AdAction::Closed, "default");
    AnalyticsManager::SendAdViewEvent(AdType::Interstitial, AdAction::Closed, "pre_level", "", 0);
    RestoreTime();
    interstitialAd_.clear();
    waitTime = secondsBetweenInterstitial;
    busy_ = false;
}

// Unlike a close, a failure leaves `waitTime` alone: if it is 0, the next attempt need not wait
// out another gap.
void AdManager::OnInterstitialFailed(Orbly::AdType type) {
    if (type != Orbly::AdType::Interstitial) return;
    RestoreTime();
    interstitialAd_.clear();
    busy_ = false;
}

bool AdManager::IsRewardedReady() {
    // Not awaited: the line below uses `connection` as it stands at that moment, and a check still
    // under way shows up in a later call.
    StartRoutine(ConnectivityCheck());
    return Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo) && connection;
}

void AdManager::SetRewardFunction(std::function<void()> action, std::function<void()> actionEnd,
                                  std::function<void()> actionFailed) {
    if (busy_) {
        // Another ad runs: its actions stay; this request will be refused by ShowRewarded.
        refusedFailed_ = std::move(actionFailed);
        return;
    }
    rewardAction = std::move(action);
    rewardClosedAction = std::move(actionEnd);
    rewardFailedAction = std::move(actionFailed);
}

void AdManager::ShowRewarded(RewardedVideoAdType adType) {
    if (busy_) {
        Log::Warning(std::string("ads: a rewarded video for ") + ToString(adType) + " was asked for while an ad runs");
        // Moved out and cleared before the call, because the action may itself make a request and
        // store a new one here.
        auto failed = std::move(refusedFailed_);
        refusedFailed_ = nullptr;
        if (failed) failed();
        return;
    }
    // Set before the check, not after it as for interstitials, so a second request made during the
    // check is refused and cannot replace the stored actions.
    busy_ = true;
    StartRoutine(RewardedAttempt(adType));
}

Routine AdManager::RewardedAttempt(RewardedVideoAdType adType) {
    co_await ConnectivityCheck();
    if (!connection) {
        // Time has not been stopped yet, so there is nothing to restore on this path.
        FailRequest();
        co_return;
    }
    onReward_ = Orbly::OnRewardedVideoAdRewarded.Add(this, &AdManager::OnReward);
    rewardedAd_.push_back(Orbly::OnAdClosed.Add(this, &AdManager::OnRewardedClosed));
    rewardedAd_.push_back(Orbly::OnAdShowFailed.Add(this, &AdManager::OnRewardedFailed));
    FreezeTime();
    // The event handlers read the placement from this field, so it is set before the show.
    cachedPlacement = adType;
    AnalyticsManager::SendAdEvent(AdType::RewardedVideo, AdAction::Show, ToString(adType));
    AnalyticsManager::SendAdViewEvent(AdType::RewardedVideo, AdAction::Show, ToString(adType), "", 0);
    Orbly::ShowRewardVideo(ToString(adType));
}

void AdManager::OnReward() {
    // Taking the action and disconnecting before it runs keeps a repeated reward event from paying
    // twice.
    auto action = std::move(rewardAction);
    rewardAction = nullptr;
    onReward_.Disconnect();
    if (action) action();
    else Log::Warning("No reward action set");
    AnalyticsManager::SendAdEvent(AdType::RewardedVideo, AdAction::RewardReceived, ToString(cachedPlacement));
}

void AdManager::OnRewardedClosed(Orbly::AdType type) {
    if (type != Orbly::AdType::RewardedVideo) return;
    // Taken out before the fields are cleared and called once `busy_` is false, so the action may
    // ask for another video at once without its new actions being wiped.
    auto closed = std::move(rewardClosedAction);
    onReward_.Disconnect();
    rewardedAd_.clear();
    // Closed before the end: the reward must not wait for the next video.
    rewardAction = nullptr;
    rewardClosedAction = nullptr;
    rewardFailedAction = nullptr;
    // Fills in the reward named in the close report: a stored amount for CoinsMult, 1 for the
    // three boosters, and an empty type with 0 for other placements.
    switch (cachedPlacement) {
        case RewardedVideoAdType::CoinsMult:
            rewardType = "coins";
            rewardValue = PrefStore::GetInt(PrefKeys::AdMultCoins, 0);
            break;
        case RewardedVideoAdType::AddBoomerang: rewardType = "Boomerang", rewardValue = 1; break;
        case RewardedVideoAdType::AddShuffle: rewardType = "Shuffle", rewardValue = 1; break;
        case RewardedVideoAdType::AddEraser: rewardType = "Eraser", rewardValue = 1; break;
        default: rewardType = "", rewardValue = 0; break;
    }
    const std::string placement = ToString(cachedPlacement);
    AnalyticsManager::SendAdEvent(AdType::RewardedVideo, AdAction::Closed, placement);
    AnalyticsManager::SendAdViewEvent(AdType::RewardedVideo, AdAction::Closed, placement, rewardType,
                                      static_cast<float>(rewardValue));
    RestoreTime();
    setRewardedCouter(rewardedCouter() + 1);
    // A rewarded video pushes the next interstitial back as well: with 10 left, the count returns
    // to the full gap.
    waitTime = secondsBetweenInterstitial;
    busy_ = false;
    if (closed) closed();
    OnRewardedPlayed.Invoke();
}

void AdManager::OnRewardedFailed(Orbly::AdType type) {
    if (type != Orbly::AdType::RewardedVideo) return;
    onReward_.Disconnect();
    rewardedAd_.clear();
    RestoreTime();
    AnalyticsManager::SendAdEvent(AdType::RewardedVideo, AdAction::FailedShow, ToString(cachedPlacement));
    FailRequest();
}

// Shared end of a request that showed no video. The action runs last, when the manager is free
// again, so it may make a new request.
void AdManager::FailRequest() {
    auto failed = std::move(rewardFailedAction);
    rewardAction = nullptr;
    rewardClosedAction = nullptr;
    rewardFailedAction = nullptr;
    busy_ = false;
    if (failed) failed();
}

void AdManager::FreezeTime() {
    // A game already paused is remembered as such and stays paused after the ad. A second freeze
    // without a restore would take the ad's own stop for a pause; `busy_` prevents that by
    // admitting one ad at a time.
    timeFreeze = Time::timeScale == 0;
    Time::timeScale = 0;
}

void AdManager::RestoreTime() {
    if (!timeFreeze) Time::timeScale = 1;
}

void AdManager::Inspect(nlohmann::json& out) const {
    out["AD_TECH_DISABLE"] = AD_TECH_DISABLE;
    out["connection"] = connection;
    out["rewardAction"] = static_cast<bool>(rewardAction);
    out["rewardClosedAction"] = static_cast<bool>(rewardClosedAction);
    out["OnRewardedPlayed"] = OnRewardedPlayed.Count();
    out["timeFreeze"] = timeFreeze;
    out["cachedPlacement"] = ToString(cachedPlacement);
    out["rewardValue"] = rewardValue;
    out["rewardType"] = rewardType;
    out["secondsBetweenInterstitial"] = secondsBetweenInterstitial;
    out["waitTime"] = waitTime;
    out["rewardedCouter"] = rewardedCouter();
    out["noAds"] = noAds();
    out["busy"] = busy_;
}
