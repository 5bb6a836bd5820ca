/*
 * Drives the ad manager against the house ad service and checks when ads show, what they pay and
 * what they do to game time and the interstitial cooldown. Ask hands over the three callbacks of a
 * rewarded request and starts it, Open waits until the ad is up, and House().Finish closes it as
 * watched or not. The tests then read the request's counters, Time::timeScale and waitTime.
 * Interstitials are asked for directly, after setting the day and the cooldown. Each test starts
 * from ReadyManager or Ensure.
 */
#include "AdsScene.h"
#include "analytics/RemoteFetcher.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"

namespace {
struct AdManagerTest : AdsScene {
    // A rewarded request whose outcome the test reads.
    struct Request {
        int paid = 0, closed = 0, failed = 0;
    };
    // The callbacks keep a reference to r, so the Request must outlive the ad it was made for.
    static void Ask(AdManager* m, Request& r, RewardedVideoAdType placement = RewardedVideoAdType::ExtraCoins) {
        m->SetRewardFunction([&r] { ++r.paid; }, [&r] { ++r.closed; }, [&r] { ++r.failed; });
        m->ShowRewarded(placement);
    }
    // Waits for both the panel and the start report, because the tests go on to close the ad. A
    // failed assertion leaves this helper but not the test that called it.
    static void Open() {
        ASSERT_TRUE(StepUntil([] { return House().panel() && Reports("ad_rewarded_start") > 0; }));
    }
};
}  // namespace

TEST_F(AdManagerTest, InterstitialShowsOnlyFromDayThreeOffCooldownWithoutNoAds) {
    struct Case {
        const char* why;
        int day;  // 0: no "Day" key (reads 1)
        int noAds;
        int waitTime;
        bool online;
        bool techDisable;
        bool shows;
    };
    // Each refused row breaks a single condition and meets the others, so it shows that this
    // condition alone is enough. Day 2 comes with a cooldown of -50 to prove that a long wait does
    // not make up for the day.
    const Case cases[] = {
        {"day 3 with the cooldown over", 3, 0, 0, true, false, true},
        {"a later day", 9, 0, 0, true, false, true},
        {"day 2 however long the cooldown ran", 2, 0, -50, true, false, false},
        {"a new player", 0, 0, 0, true, false, false},
        {"the no-ads pack", 5, 1, 0, true, false, false},
        {"the cooldown still running", 5, 0, 1, true, false, false},
        {"no connection", 5, 0, 0, false, false, false},
        {"the authored switch", 5, 0, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Wipes the keys of the case before; a row with day 0 then has no "Day" at all.
        PrefStore::DeleteAll();
        if (c.day) PrefStore::SetInt("Day", c.day);
        PrefStore::SetInt("NOADS", c.noAds);
        AdManager* m = ReadyManager();
        AdManager::connectivityAnswer = c.online;
        m->waitTime = c.waitTime;
        m->AD_TECH_DISABLE = c.techDisable;
        m->ShowInterstitial();
        // Refused cases get the same three frames as allowed ones, so an ad that came up late
        // would be noticed.
        Step(3);
        EXPECT_EQ(House().Showing() == Orbly::AdType::Interstitial, c.shows);
        EXPECT_EQ(Time::timeScale, c.shows ? 0.f : 1.f);
        if (c.shows) House().Finish(false);
        Step();
        // Put back so that the switch does not carry over into the next case.
        m->AD_TECH_DISABLE = false;
    }
}

TEST_F(AdManagerTest, InterstitialKeepsTimeStoppedUntilCloseAndRestartsTheCooldown) {
    PrefStore::SetInt("Day", 4);
    AdManager* m = ReadyManager();
    m->waitTime = 0;
    m->ShowInterstitial();
    ASSERT_TRUE(StepUntil([] { return Reports("ad_interstitial_start") > 0; }));
    // The ad plays on real time, so a second can pass here while game time stands still and the
    // cooldown stays at 0.
    StepSeconds(1);
    EXPECT_EQ(Time::timeScale, 0.f) << "opened, the ad must not let the game run under it";
    EXPECT_EQ(m->waitTime, 0);
    ASSERT_TRUE(House().Finish(false));
    EXPECT_EQ(Time::timeScale, 1.f);
    // The cooldown starts again at the close and not at the request, so the time spent in the ad
    // does not count towards the next gap.
    EXPECT_EQ(m->waitTime, m->secondsBetweenInterstitial);
    EXPECT_EQ(Reports("ad_interstitial_close"), 1);
    // The cooldown counts game seconds from the close.
    StepSeconds(10);
    EXPECT_NEAR(m->waitTime, m->secondsBetweenInterstitial - 10, 1);
}

TEST_F(AdManagerTest, FailedInterstitialRestoresTimeAndLeavesTheCooldownAtZero) {
    PrefStore::SetInt("Day", 4);
    AdManager* m = ReadyManager();
    m->waitTime = 0;
    House().SetNext(HouseAdService::Next::Fail);
    m->ShowInterstitial();
    Step(5);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(m->waitTime, 0);
    EXPECT_FALSE(m->busy());
    // A failed show must take its close listener with it, or the next ad's close would reach it
    // too.
    EXPECT_EQ(Orbly::OnAdClosed.Count(), 0);
}

TEST_F(AdManagerTest, AnAdStartedWhileTimeIsStoppedLeavesItStopped) {
    PrefStore::SetInt("Day", 4);
    AdManager* m = ReadyManager();
    // The manager has to bring back the time scale it found, 0 here, and not simply set 1. Both
    // kinds of ad are checked for it.
    Time::timeScale = 0;  // the pause panel
    m->waitTime = 0;
    m->ShowInterstitial();
    ASSERT_TRUE(StepUntil([] { return House().Showing() == Orbly::AdType::Interstitial; }));
    House().Finish(false);
    EXPECT_EQ(Time::timeScale, 0.f);
    Request r;
    Ask(m, r);
    Open();
    House().Finish(true);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(r.paid, 1);
}

TEST_F(AdManagerTest, NoAdsStillAllowsRewardedVideos) {
    PrefStore::SetInt("Day", 6);
    PrefStore::SetInt("NOADS", 1);
    AdManager* m = ReadyManager();
    m->waitTime = 0;
    m->ShowInterstitial();
    Step(3);
    EXPECT_EQ(House().Showing(), Orbly::AdType::None);
    EXPECT_TRUE(m->IsRewardedReady());
    Request r;
    Ask(m, r, RewardedVideoAdType::AddShuffle);
    Open();
    EXPECT_EQ(Time::timeScale, 0.f);
    House().Finish(true);
    EXPECT_EQ(r.paid, 1);
    EXPECT_EQ(r.closed, 1);
    EXPECT_EQ(Time::timeScale, 1.f);
    // The AddShuffle placement is what sets this type and amount.
    EXPECT_EQ(m->rewardType, "Shuffle");
    EXPECT_EQ(m->rewardValue, 1);
    EXPECT_EQ(m->rewardedCouter(), 1);
}

TEST_F(AdManagerTest, WatchedRewardedVideoPaysOnceRestartsTheCooldownAndCountsTheView) {
    AdManager* m = ReadyManager();
    // Neither 0 nor the full gap, so the check further down can tell a restarted cooldown from an
    // untouched one.
    m->waitTime = 3;
    int played = 0;
    Connection onPlayed = m->OnRewardedPlayed.Add([&] { ++played; });
    Request r;
    Ask(m, r);
    Open();
    // Played as a player would: on real time, with game time stopped.
    StepSeconds(HouseAdPanel::rewardedLength + 0.5f);
    EXPECT_EQ(r.paid, 0) << "the reward comes with the close";
    House().panel()->TapClose();
    EXPECT_EQ(r.paid, 1);
    EXPECT_EQ(r.closed, 1);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(played, 1);
    EXPECT_EQ(m->waitTime, m->secondsBetweenInterstitial);
    EXPECT_EQ(Reports("ad_rewarded_complete"), 1);
    EXPECT_EQ(Reports("ad_rewarded_close"), 1);
}

TEST_F(AdManagerTest, FailedRewardedShowLeavesTimeRunningAndTellsTheCaller) {
    AdManager* m = ReadyManager();
    Request r;
    // Makes the coming show fail, after the request has already been accepted and its callbacks
    // stored.
    House().SetNext(HouseAdService::Next::Fail);
    Ask(m, r);
    ASSERT_TRUE(StepUntil([&] { return r.failed > 0; }));
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(m->busy());
    EXPECT_FALSE(static_cast<bool>(m->rewardAction));
    // Neither the close nor the reward event may keep a listener, or the failed request could
    // still be paid by a later video.
    EXPECT_EQ(Orbly::OnAdClosed.Count() + Orbly::OnRewardedVideoAdRewarded.Count(), 0);
    EXPECT_EQ(m->rewardedCouter(), 0);
    // The next video, once loaded again, pays only its own request.
    ASSERT_TRUE(StepUntil([] { return Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo); }));
    Request next;
    Ask(m, next);
    Open();
    House().Finish(true);
    EXPECT_EQ(r.paid, 0);
    EXPECT_EQ(next.paid, 1);
}

TEST_F(AdManagerTest, EarlyCloseNothingPaidAndTheNextCompletedVideoPaysOnce) {
    AdManager* m = ReadyManager();
    Request early;
    Ask(m, early);
    Open();
    StepSeconds(3);
    // Closed after 3 seconds and unwatched: the caller hears of the close but gets no reward.
    House().Finish(false);
    EXPECT_EQ(early.paid, 0);
    EXPECT_EQ(early.closed, 1);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(static_cast<bool>(m->rewardAction)) << "a reward left armed would pay on the next video";
    // A video has to be loaded again after each show, so the second request waits until one is
    // available.
    ASSERT_TRUE(StepUntil([] { return Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo); }));
    Request later;
    Ask(m, later);
    Open();
    House().Finish(true);
    EXPECT_EQ(early.paid, 0);
    EXPECT_EQ(later.paid, 1);
}

TEST_F(AdManagerTest, RequestWhileAnAdRunsIsRefusedAndCannotTakeItsReward) {
    AdManager* m = ReadyManager();
    Request first, second;
    Ask(m, first);
    Open();
    // Ask passes in the second request's callbacks before it tries to show, while the first ad is
    // still open. The refusal must reach the second caller at once, and the first must still be
    // paid by its own callbacks.
    Ask(m, second);
    EXPECT_EQ(second.failed, 1);
    House().Finish(true);
    EXPECT_EQ(first.paid, 1);
    EXPECT_EQ(second.paid, 0);
}

TEST_F(AdManagerTest, OfflineRewardedRequestFailsWithoutStoppingTime) {
    AdManager* m = ReadyManager();
    AdManager::connectivityAnswer = false;
    EXPECT_FALSE(m->IsRewardedReady());
    Request r;
    Ask(m, r);
    // Gives an ad a few frames to appear, so the checks below would catch one that opened in spite
    // of the failure.
    Step(3);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(House().Showing(), Orbly::AdType::None);
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(AdManagerTest, ConnectivityCheckAsksTheSettingsAddressAndGivesUpInTime) {
    // Nothing listens on port 9 of this machine: the check must end false, within its allowance.
    setenv("TILECAFE_ADS_CONNECTIVITY_URL", "http://127.0.0.1:9/", 1);
    AdManager* m = ReadyManager();
    // Starts from true so that the change to false can be seen. The call below is made for the
    // check it starts, and its answer is ignored because the result arrives later in connection.
    m->connection = true;
    m->IsRewardedReady();
    EXPECT_TRUE(StepUntil([m] { return !m->connection; }, 2.5f));
    unsetenv("TILECAFE_ADS_CONNECTIVITY_URL");
    m->IsRewardedReady();
    Step();
    EXPECT_TRUE(m->connection) << "with no address the house ads count as reachable";
}

// A remote text counts only if it is a whole number above the shipped 180. " 600 " passes with its
// spaces, while 179, "4 min" and 240.5 fall back to 180, as does 99999999999, which does not fit a
// 32-bit int.
TEST_F(AdManagerTest, TheRemoteIntervalMayLengthenTheInterstitialGapButNeverShortenIt) {
    const std::string contentBefore = Files::ContentPath();
    // The shipped default is read from the source content. The cache is cleared on both changes of
    // path, so no value read under one path is served under the other.
    Files::SetContentPath(TILECAFE_SOURCE_CONTENT);
    Content::ClearCache();
    EXPECT_EQ(RemoteFetcher::GetValue("INTER_T"), "180") << "the shipped default keeps the gap as it was";
    const struct {
        const char* remote;  // nullptr: the shipped default
        int gap;
    } cases[] = {
        {nullptr, 180}, {"180", 180},  {"240", 240}, {" 600 ", 600}, {"179", 180},   {"90", 180},
        {"0", 180},     {"-240", 180}, {"", 180},    {"4 min", 180}, {"240.5", 180}, {"99999999999", 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote ? c.remote : "(shipped)");
        if (c.remote) setenv("TILECAFE_REMOTE_INTER_T", c.remote, 1);
        else unsetenv("TILECAFE_REMOTE_INTER_T");
        // The gap is set when a manager starts, so each case needs a new one. The step in between
        // lets the old manager go before Ensure looks for an existing one.
        if (AdManager::Instance) GameObject::Destroy(&AdManager::Instance->gameObject);
        Step();
        AdManager* m = AdManager::Ensure();
        Step();
        EXPECT_EQ(m->secondsBetweenInterstitial, c.gap);
        // One second of slack, since the countdown may already have begun during the step.
        EXPECT_GE(m->waitTime, c.gap - 1) << "the cooldown starts full";
    }
    unsetenv("TILECAFE_REMOTE_INTER_T");
    Files::SetContentPath(contentBefore);
    Content::ClearCache();
}

TEST_F(AdManagerTest, ASecondManagerDestroysItself) {
    AdManager* first = AdManager::Ensure();
    GameObject::Create("Copy")->AddComponent<AdManager>();
    // The copy is gone after this step, and Instance must still point to the first manager and not
    // to the late one.
    Step();
    EXPECT_EQ(AdManager::Instance.get(), first);
    EXPECT_EQ(GameObject::Find("Copy"), nullptr);
}
