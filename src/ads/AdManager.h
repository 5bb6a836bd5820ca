#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/Orbly.h"
#include "ads/RewardedVideoAdType.h"
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

// The one way the game shows full-screen ads: interstitials between scenes on a cooldown (none
// before day 3, none after the no-ads pack), and rewarded videos the player asks for. Game time
// stops while an ad is on screen. Lives for the whole run.
//
// A rewarded request: SetRewardFunction(reward, closed, failed), then ShowRewarded(placement).
// Exactly one of these follows: `failed` (no connection, no video, or the show failed; game time
// runs again), or the close — `reward` first when the video was watched to its end, then `closed`.
// A request made while another ad runs fails at once and leaves that ad's actions alone.
class AdManager : public Component {
    TC_COMPONENT(AdManager)
public:
    static inline Ref<AdManager> Instance;
    // The connectivity answer given by the automation driver instead of the network; unset: ask.
    static inline std::optional<bool> connectivityAnswer;

    bool AD_TECH_DISABLE = false;
    bool connection = false;
    std::function<void()> rewardAction;
    std::function<void()> rewardClosedAction;
    // Told when the request got no video to show (not part of a close).
    std::function<void()> rewardFailedAction;
    Event<> OnRewardedPlayed;
    bool timeFreeze = false;
    RewardedVideoAdType cachedPlacement = RewardedVideoAdType::Other;
    int rewardValue = 0;
    std::string rewardType;
    int secondsBetweenInterstitial = 180;
    int waitTime = 0;

    // Creates the run's manager (and the ad SDK) unless it exists.
    static AdManager* Ensure();

    int rewardedCouter() const;
    void setRewardedCouter(int value);
    bool noAds() const;
    void setNoAds(bool value);

    void ShowInterstitial();
    bool IsRewardedReady();
    void SetRewardFunction(std::function<void()> action, std::function<void()> actionEnd,
                           std::function<void()> actionFailed = {});
    void ShowRewarded(RewardedVideoAdType adType);

    // An ad was asked for and has not closed or failed yet.
    bool busy() const { return busy_; }
    // Whether the interstitial attempt would show now, connection aside.
    bool InterstitialAllowed() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Routine CooldownClock();
    Routine ConnectivityCheck();
    Routine InterstitialAttempt();
    Routine RewardedAttempt(RewardedVideoAdType adType);

    void OnInterstitialOpened(Orbly::AdType type);
    void OnInterstitialClosed(Orbly::AdType type);
    void OnInterstitialFailed(Orbly::AdType type);
    void OnReward();
    void OnRewardedClosed(Orbly::AdType type);
    void OnRewardedFailed(Orbly::AdType type);
    void FreezeTime();
    void RestoreTime();
    void FailRequest();

    bool busy_ = false;
    // The actions of a request made while another ad runs; they never reach the running ad.
    std::function<void()> refusedFailed_;
    // The ad system's events while an ad of ours runs.
    std::vector<Connection> interstitialAd_, rewardedAd_;
    Connection onReward_;
    static inline const ResetOnEngineReset resets_{Instance, connectivityAnswer};
};
