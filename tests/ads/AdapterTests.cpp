/*
 * Drives the rewarded, interstitial and banner adapters against a scripted mediation service, so
 * each test decides when a load fills or fails and when a show ends. Initialize has the adapter
 * ask for its first ad; the test then calls the listener stored for that format, playing the
 * service's part, and steps scene frames so that retry timers can run. Results are read back from
 * the recorded loads, the facade's events and the analytics outbox. Adapters are locals of the
 * tests, while the service they refer to belongs to the fixture and outlives them.
 */
#include <memory>
#include <vector>

#include "AdsScene.h"
#include "ads/BannerAdapter.h"
#include "ads/InterstitialAdapter.h"
#include "ads/RewardedVideoAdapter.h"

namespace {
// A mediation service that records what the adapters ask and answers only when told.
class ScriptedService : public MediationService {
public:
    struct Load {
        Orbly::AdType format;
        double at;  // real seconds
    };
    std::vector<Load> loads;
    // Indexed by the numeric value of the ad type, so a format has one slot and a later
    // registration replaces the earlier one. A slot stays null until SetListener fills it.
    MediationListener* listeners[5] = {};
    bool ready = false;
    int bannerShows = 0;

    const char* Name() const override { return "scripted"; }
    void SetListener(Orbly::AdType f, MediationListener* l) override { listeners[static_cast<int>(f)] = l; }
    // Records the request without answering it; the load stays open until the test calls
    // OnAdLoaded or OnAdLoadFailed itself.
    void LoadAd(Orbly::AdType f, const std::string&) override { loads.push_back({f, Time::unscaledTime}); }
    bool IsAdReady(Orbly::AdType, const std::string&) const override { return ready; }
    void ShowAd(Orbly::AdType, const std::string&) override {}
    void CreateBanner(const std::string&, BannerPosition, Color) override {}
    void SetBannerPlacement(const std::string&, const std::string&) override {}
    void ShowBanner(const std::string&) override { ++bannerShows; }
    void HideBanner(const std::string&) override {}
    Orbly::AdType Showing() const override { return Orbly::AdType::None; }
    void SetConsent(const AdConsent& c) override { consent = c; }
    AdConsent consent;
    // Dereferences the slot unchecked, so an adapter for this format must have registered first.
    MediationListener& Of(Orbly::AdType f) { return *listeners[static_cast<int>(f)]; }
};

struct AdapterTest : AdsScene {
    void SetUp() override {
        AdsScene::SetUp();
        host = AdsHost::Create("Runner");
    }
    int Reported(const char* what, bool success) {
        int n = 0;
        for (const auto& r : AnalyticsOutbox::Instance().Reports())
            if (r.service == "sdk" && r.name == what && r.params.value("success", !success) == success) ++n;
        return n;
    }
    ScriptedService service;
    MediationSettings settings;
    AdsHost* host = nullptr;
};
}  // namespace

TEST_F(AdapterTest, FailedLoadsRetryAfterTwoFourEightUpToSixtyFourSeconds) {
    RewardedVideoAdapter adapter(service, settings, *host);
    adapter.Initialize();
    ASSERT_EQ(service.loads.size(), 1u);
    // The delay doubles with each failure in a row and stops growing at 64 s, which is why the
    // last value appears twice.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (float delay : expected) {
        const size_t before = service.loads.size();
        service.Of(Orbly::AdType::RewardedVideo).OnAdLoadFailed("u", {204, "no fill"});
        // Stops 0.1 s short of the delay, then goes 0.1 s past it: for 2 s the checks fall at 1.9
        // s and 2.1 s.
        StepSeconds(delay - 0.1f);
        EXPECT_EQ(service.loads.size(), before) << "too early for the retry after " << delay << " s";
        StepSeconds(0.2f);
        ASSERT_EQ(service.loads.size(), before + 1) << "no retry after " << delay << " s";
        // Compares the retry with the load that just failed. That load was sent about 0.1 s before
        // the previous step ended, so the gap runs slightly over the delay and the tolerance has
        // to cover it.
        EXPECT_NEAR(service.loads.back().at - service.loads[before - 1].at, delay, 0.25);
    }
    // The count goes on past the cap: seven failures give 7, though the sixth and seventh both
    // waited 64 s.
    EXPECT_EQ(adapter._retryAttempt(), 7);
    // A load that fills starts the count again.
    service.Of(Orbly::AdType::RewardedVideo).OnAdLoaded({"u", "net", "REWARDED", 0});
    EXPECT_EQ(adapter._retryAttempt(), 0);
    service.Of(Orbly::AdType::RewardedVideo).OnAdLoadFailed("u", {204, "no fill"});
    StepSeconds(2.1f);
    // One first load, seven retries, and one more 2 s after the new failure make nine; without the
    // reset the last would still be waiting.
    EXPECT_EQ(service.loads.size(), 9u);
}

TEST_F(AdapterTest, AFailureDuringAPendingRetryReplacesIt) {
    InterstitialAdapter adapter(service, settings, *host);
    adapter.Initialize();
    service.Of(Orbly::AdType::Interstitial).OnAdLoadFailed("u", {1, "x"});
    StepSeconds(1);
    // The first failure set a retry for 2 s. This second one, at 1 s, drops it and waits 4 s from
    // now, to 5 s. The checks fall at 4.5 s with no new load and at 5.2 s with exactly one.
    service.Of(Orbly::AdType::Interstitial).OnAdLoadFailed("u", {1, "x"});
    StepSeconds(3.5f);
    EXPECT_EQ(service.loads.size(), 1u) << "one pending retry, now at 4 s";
    StepSeconds(0.7f);
    EXPECT_EQ(service.loads.size(), 2u);
}

TEST_F(AdapterTest, AvailabilityNeedsTheFlagAndTheServicesReadyAnswer) {
    RewardedVideoAdapter adapter(service, settings, *host);
    adapter.Initialize();
    service.ready = true;
    EXPECT_FALSE(adapter.IsVideoAvailable()) << "not loaded yet";
    service.Of(Orbly::AdType::RewardedVideo).OnAdLoaded({"u", "net", "REWARDED", 0});
    EXPECT_TRUE(adapter.IsVideoAvailable());
    // The adapter was told of a loaded ad and nothing has shown it since, yet the service's
    // current answer still overrules that.
    service.ready = false;
    EXPECT_FALSE(adapter.IsVideoAvailable());
}

TEST_F(AdapterTest, HiddenAndFailedShowsLoadAgainAndMapToTheFacadeEvents) {
    RewardedVideoAdapter rewarded(service, settings, *host);
    InterstitialAdapter interstitial(service, settings, *host);
    rewarded.Initialize();
    interstitial.Initialize();
    std::vector<std::string> seen;
    // Declared after seen, so the connections are destroyed before the vector their handlers write
    // to.
    std::vector<Connection> listening;
    listening.push_back(
        Orbly::OnAdOpened.Add([&](Orbly::AdType t) { seen.push_back(std::string("opened ") + Orbly::ToString(t)); }));
    listening.push_back(
        Orbly::OnAdClosed.Add([&](Orbly::AdType t) { seen.push_back(std::string("closed ") + Orbly::ToString(t)); }));
    listening.push_back(Orbly::OnAdShowFailed.Add(
        [&](Orbly::AdType t) { seen.push_back(std::string("failed ") + Orbly::ToString(t)); }));
    listening.push_back(Orbly::OnRewardedVideoAdRewarded.Add([&] { seen.push_back("rewarded"); }));
    MediationAdInfo info{"u", "net", "", 0};
    MediationListener& r = service.Of(Orbly::AdType::RewardedVideo);
    MediationListener& i = service.Of(Orbly::AdType::Interstitial);
    r.OnAdDisplayed(info);
    r.OnAdReceivedReward(info);
    r.OnAdHidden(info);
    i.OnAdDisplayFailed(info, {-1, "x"});
    i.OnAdDisplayed(info);
    i.OnAdHidden(info);
    const std::vector<std::string> expected{"opened RewardedVideo", "rewarded",
                                            "closed RewardedVideo", "failed Interstitial",
                                            "opened Interstitial",  "closed Interstitial"};
    EXPECT_EQ(seen, expected) << "an interstitial's end is no reward";
    // No frame is stepped in this test, so the reloads must be requested inside the callbacks,
    // without the delay that follows a failed load.
    EXPECT_EQ(service.loads.size(), 5u) << "the two first loads, then one after each hide and failure";
}

TEST_F(AdapterTest, BannerReportsShownOnlyWhenItReallyShows) {
    BannerAdapter banner(service, settings);
    banner.Initialize();
    // Nothing is loaded, so the request is kept pending; OnAdLoaded below carries it out and
    // reports it within the same call.
    banner.ShowBanner("menu");
    EXPECT_EQ(Reported("shown", true), 0) << "nothing has loaded yet";
    EXPECT_EQ(service.bannerShows, 0);
    service.Of(Orbly::AdType::Banner).OnAdLoaded({"u", "net", "BANNER", 0});
    EXPECT_EQ(Reported("shown", true), 1);
    EXPECT_EQ(service.bannerShows, 1);
    EXPECT_EQ(banner._bannerAdNetworkName, "net");

    // Shares the service with the first adapter and takes over its banner slot, so the failure
    // below reaches this one.
    BannerAdapter unlucky(service, settings);
    unlucky.Initialize();
    unlucky.ShowBanner("menu");
    service.Of(Orbly::AdType::Banner).OnAdLoadFailed("u", {204, "no fill"});
    EXPECT_EQ(Reported("shown", false), 1) << "a banner that cannot load is reported as not shown";
    EXPECT_FALSE(unlucky.showPending());
}
