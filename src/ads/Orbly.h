#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/ResetOnEngineReset.h"

class BannerModuleImplementor;
class InterstitialModuleImplementor;
class MediationService;
class RewardedVideoModuleImplementor;

// The publisher SDK's facade: ads are shown and level notifications sent through it. Behind it sit
// one module per ad format (the mediation adapters) over a mediation service; the shipped service
// is the house-ad service, and another can be given to Initialize without the game changing.
//
// Events come on the frame thread. OnAdClosed follows every shown ad; for a rewarded video watched
// to its end OnRewardedVideoAdRewarded comes before it. A show that cannot happen raises
// OnAdShowFailed instead, never OnAdOpened.
class Orbly {
public:
    // The SDK's own numbers.
    enum class AdType { None = 0, RewardedVideo = 1, Interstitial = 2, Banner = 4 };

    static bool IsAdAvailable(AdType type);
    static void ShowRewardVideo(const std::string& placement);
    static void ShowInterstitialVideo(const std::string& placement);
    static void ShowBanner(const std::string& placement);
    static void HideBanner();

    // The player's privacy choice, as the ad layer receives it: given to the service now and at
    // every later change of ConsentState.
    static void SetConsent(bool personalised, bool underAge);
    static bool personalised();
    static bool underAge();

    static void NotifyLevelStart(int level);
    static void NotifyLevelCompleted(int level, bool success);

    static inline Event<AdType> OnAdOpened;
    static inline Event<AdType> OnAdClosed;
    static inline Event<AdType> OnAdShowFailed;
    static inline Event<> OnRewardedVideoAdRewarded;

    // Builds the modules over `service` (the house-ad service when none is given) and starts
    // their first loads. Called again, it replaces the service. Every call above initialises on
    // first use.
    static void Initialize();
    static void Initialize(std::unique_ptr<MediationService> service);
    static bool IsInitialized();
    // The service now behind the facade (initialising first), for set-up and the automation driver.
    static MediationService& Service();
    // Drops the modules and the service (the engine's reset does this too).
    static void Shutdown();

    static RewardedVideoModuleImplementor* RewardedModule();
    static InterstitialModuleImplementor* InterstitialModule();
    static BannerModuleImplementor* BannerModule();

    static const char* ToString(AdType type);

private:
    static inline const ResetOnEngineReset resets_{OnAdOpened, OnAdClosed, OnAdShowFailed, OnRewardedVideoAdRewarded};
};
