/*
 * Tests the house ads from the facade down to the panel: when a reward is earned, when an ad may
 * be closed, how fill and failure settings act, and how privacy choices reach the service. Open
 * waits until an ad of the wanted format has loaded, shows it through the facade and hands back
 * the panel, which the tests then work by taps and stepped time. Outcomes are seen through facade
 * events, the service's Showing state and the impression reports.
 */
#include "AdsScene.h"
#include "analytics/ConsentState.h"

namespace {
struct HouseAdTest : AdsScene {
    // Opens a house ad of that format straight through the facade.
    HouseAdPanel* Open(Orbly::AdType format) {
        AdManager::Ensure();
        EXPECT_TRUE(StepUntil([format] { return Orbly::IsAdAvailable(format); }));
        if (format == Orbly::AdType::RewardedVideo) Orbly::ShowRewardVideo("Other");
        else Orbly::ShowInterstitialVideo("Unknown");
        // The panel is read one frame after the show call, not straight from it.
        Step();
        return House().panel();
    }
};
}  // namespace

TEST_F(HouseAdTest, RewardedAdPaysOnlyWhenWatchedToTheEnd) {
    int rewarded = 0, closed = 0;
    Connection onRewarded = Orbly::OnRewardedVideoAdRewarded.Add([&] { ++rewarded; });
    Connection onClosed = Orbly::OnAdClosed.Add([&](Orbly::AdType) { ++closed; });
    HouseAdPanel* panel = Open(Orbly::AdType::RewardedVideo);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->closeAvailable());
    // Leaves one second to watch. The 3 s spent under the warning would more than cover it, so the
    // unearned reward proves that the count is paused; 1.2 s after KeepWatching completes it.
    StepSeconds(HouseAdPanel::rewardedLength - 1);
    EXPECT_FALSE(panel->rewardEarned);
    panel->TapClose();
    EXPECT_TRUE(panel->warningShown) << "an early close warns first";
    StepSeconds(3);
    EXPECT_FALSE(panel->rewardEarned) << "the time under the warning does not count";
    panel->KeepWatching();
    StepSeconds(1.2f);
    EXPECT_TRUE(panel->rewardEarned);
    EXPECT_EQ(HouseAdPanel::CountdownText(Orbly::AdType::RewardedVideo, panel->watched), "Reward earned!");
    // With the reward earned, this tap closes at once instead of raising the warning again.
    panel->TapClose();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(HouseAdTest, ClosingEarlyThroughTheWarningPaysNothing) {
    int rewarded = 0, closed = 0;
    Connection onRewarded = Orbly::OnRewardedVideoAdRewarded.Add([&] { ++rewarded; });
    Connection onClosed = Orbly::OnAdClosed.Add([&](Orbly::AdType) { ++closed; });
    HouseAdPanel* panel = Open(Orbly::AdType::RewardedVideo);
    ASSERT_NE(panel, nullptr);
    StepSeconds(4);
    panel->TapClose();
    panel->CloseWithoutReward();
    EXPECT_EQ(rewarded, 0);
    // Closing early still raises the closed event; just the reward is withheld.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(House().Showing(), Orbly::AdType::None);
}

TEST_F(HouseAdTest, InterstitialCloseControlAppearsAfterFiveSeconds) {
    struct Case {
        float at;
        bool closable;
        const char* countdown;
    };
    // The seconds left are rounded up: at 0.5 s, 4.5 remain and show as 5; at 4.2 s, 0.8 remain
    // and show as 1.
    const Case cases[] = {{0, false, "Close in 5 s"},
                          {0.5f, false, "Close in 5 s"},
                          {4.2f, false, "Close in 1 s"},
                          {5, true, "You can close the ad"}};
    for (const Case& c : cases)
        EXPECT_EQ(HouseAdPanel::CountdownText(Orbly::AdType::Interstitial, c.at), c.countdown) << c.at;
    HouseAdPanel* panel = Open(Orbly::AdType::Interstitial);
    ASSERT_NE(panel, nullptr);
    StepSeconds(4.5f);
    panel->TapClose();
    EXPECT_EQ(House().Showing(), Orbly::AdType::Interstitial) << "the close control is not there yet";
    StepSeconds(0.6f);
    EXPECT_TRUE(panel->closeAvailable());
    panel->TapClose();
    EXPECT_EQ(House().Showing(), Orbly::AdType::None);
}

TEST_F(HouseAdTest, FillAndFailRatesComeFromTheSettings) {
    // The variables are read during Initialize, so they must be set before it. They belong to the
    // whole process, hence the removal right after, which keeps them out of later tests.
    setenv("TILECAFE_ADS_FILL", "0", 1);
    setenv("TILECAFE_ADS_FAIL_RATE", "1", 1);
    Orbly::Initialize();
    unsetenv("TILECAFE_ADS_FILL");
    unsetenv("TILECAFE_ADS_FAIL_RATE");
    EXPECT_EQ(House().fillRate, 0.f);
    EXPECT_EQ(House().failRate, 1.f);
    StepSeconds(3);
    EXPECT_FALSE(Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo)) << "nothing fills";
    // Changes the running service directly; the environment is not read again here.
    House().fillRate = 1;
    // The adapter's retry (2 s, then 4 s) finds a filled ad.
    EXPECT_TRUE(StepUntil([] { return Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo); }, 8));
    int failed = 0;
    Connection onFailed = Orbly::OnAdShowFailed.Add([&](Orbly::AdType) { ++failed; });
    // The fail rate is still 1, so this ad loads but its show fails.
    Orbly::ShowRewardVideo("Other");
    Step(2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(House().Showing(), Orbly::AdType::None);
}

TEST_F(HouseAdTest, ShowWithoutALoadedAdFailsInsteadOfOpening) {
    Orbly::Initialize();
    House().SetAvailable(false);
    int failed = 0, opened = 0;
    Connection onFailed = Orbly::OnAdShowFailed.Add([&](Orbly::AdType) { ++failed; });
    Connection onOpened = Orbly::OnAdOpened.Add([&](Orbly::AdType) { ++opened; });
    StepSeconds(1);
    EXPECT_FALSE(Orbly::IsAdAvailable(Orbly::AdType::Interstitial));
    Orbly::ShowInterstitialVideo("Unknown");
    // The failure arrives in a later frame, so a caller's code after the show call runs before the
    // handler does.
    EXPECT_EQ(failed, 0) << "never from inside the call";
    Step(2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(opened, 0);
}

TEST_F(HouseAdTest, TheAdsFollowThePrivacyChoiceAndEachImpressionReportsIt) {
    auto lastImpression = [] {
        nlohmann::json params;
        // Later matches overwrite earlier ones, leaving the newest impression. With none, the
        // result is a null value whose looked-up keys equal neither true nor false, so the
        // expectations fail.
        for (const auto& r : AnalyticsOutbox::Instance().Reports())
            if (r.name == "impression") params = r.params;
        return params;
    };
    ConsentState::Load();
    ConsentState::Answer(ConsentState::Age::Adult, true, true);
    EXPECT_TRUE(House().consent().personalised);
    ASSERT_NE(Open(Orbly::AdType::Interstitial), nullptr);
    EXPECT_EQ(lastImpression()["personalised"], true);
    EXPECT_EQ(lastImpression()["under_age"], false);
    // Ends the first ad, so that the next Open produces an impression of its own.
    ASSERT_TRUE(House().Finish(false));
    Step();

    ConsentState::SetPersonalisedAds(false);
    EXPECT_FALSE(Orbly::personalised());
    ASSERT_NE(Open(Orbly::AdType::Interstitial), nullptr);
    EXPECT_EQ(lastImpression()["personalised"], false);
    ASSERT_TRUE(House().Finish(false));

    // Under 16 the service hears it, and a service set up later hears it before its first load.
    ConsentState::Answer(ConsentState::Age::From13To15, true, true);
    EXPECT_TRUE(House().consent().underAge);
    // The same two true answers gave an adult personalised ads; the age group overrules them here.
    EXPECT_FALSE(House().consent().personalised);
    Orbly::Initialize();
    EXPECT_TRUE(House().consent().underAge);
    EXPECT_FALSE(House().consent().personalised);
}
