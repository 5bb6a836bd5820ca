/*
 * Checks which reports the analytics manager sends, to which services, and what it remembers
 * between calls. Each manager test sets up prefs or the clock, calls the manager, then reads the
 * outbox reports and the prefs it left behind. The prefs matter as much as the reports, because
 * the send-once guards, retry counts and active-day counters are kept there. The last test needs
 * none of this and runs without the fixture.
 */
#include <fstream>
#include <sstream>

#include "analytics/AnalyticsManager.h"
#include "AnalyticsFixture.h"
#include "analytics/RemoteConfigDefaults.h"

using AnalyticsManagerTest = AnalyticsFixture;

// The guard key is built from the mode, the day and the step: day 3 gives Mahjong3Start, stored
// with the suffix _send. One start produces one report per service, and the second call adds
// nothing to any of the three counts.
TEST_F(AnalyticsManagerTest, SendOnceGuardKeepsTheSecondTileMatchStartOfADayOut) {
    PrefStore::SetInt("Day", 3);
    AnalyticsManager::SendLevelProgression(0, false, true, 0);
    AnalyticsManager::SendLevelProgression(0, false, true, 0);

    EXPECT_EQ(Count("event", "event", "Level_progression"), 1);
    EXPECT_EQ(Count("product", "event", "[level] started"), 1);
    EXPECT_EQ(Count("sdk", "notify", "NotifyLevelStart"), 1);
    EXPECT_TRUE(PrefStore::HasKey("Mahjong3Start_send"));
    // True means the key was already sent and the caller must hold the report back.
    EXPECT_TRUE(AnalyticsManager::CheckOnDoubleSend("Mahjong3Start"));
}

TEST_F(AnalyticsManagerTest, LossesAreNeverGuardedAndCountRetriesUntilACafeDayEnds) {
    // Two losses on day 4 give two reports and a stored count of 2, which the next start carries
    // as try_total_count. A won cafe level, mode 1, then sets the count back to 0.
    PrefStore::SetInt("Day", 4);
    AnalyticsManager::SendLevelProgression(0, true, false, 2);
    AnalyticsManager::SendLevelProgression(0, true, false, 2);
    EXPECT_EQ(PrefStore::GetInt("MahjongRetryCount", -1), 2);
    auto ends = Named("event", "event", "Level_progression");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].params["result"], "Lose");
    EXPECT_EQ(ends[0].params["stage"], 2);
    EXPECT_EQ(Count("sdk", "notify", "NotifyLevelCompleted"), 2);

    AnalyticsManager::SendLevelProgression(0, false, true, 0);
    EXPECT_EQ(Named("product", "event", "[level] started").back().params["try_total_count"], 2);

    AnalyticsManager::SendLevelProgression(1, true, true, 0);
    EXPECT_EQ(PrefStore::GetInt("MahjongRetryCount", -1), 0);
    EXPECT_EQ(Property("last_completed_level"), "4_Cafe");
}

// The second start must find the stored registration and send nothing more, so front() is the only
// registration report there is.
TEST_F(AnalyticsManagerTest, FirstStartRegistersOnceAndOnlyOnce) {
    AnalyticsManager::Initialize();
    AnalyticsManager::Initialize();
    EXPECT_EQ(Count("product", "event", "[user] registred"), 1);
    auto reg = Named("product", "event", "[user] registred").front();
    EXPECT_EQ(reg.params["registration_timestamp"], PrefStore::GetInt("registration_timestamp"));
    EXPECT_EQ(Property("payer"), false);
    EXPECT_EQ(Property("current_player_level"), 1);
    EXPECT_TRUE(PrefStore::HasKey("spent_usd"));
    EXPECT_EQ(PrefStore::GetInt("friends_maxed", -1), 0);
}

// Moves the clock from 9:00 to 14:00 on one day, then to 14:00 on the next. The stored counter
// stays unwritten or 0 through the first day and becomes 1 on the second, where a repeated start
// does not raise it again.
TEST_F(AnalyticsManagerTest, TwoStartsOnOneDayCountOneActiveDay) {
    AnalyticsManager::Initialize();
    EXPECT_EQ(Property("active_days_all"), 1);
    EXPECT_FALSE(PrefStore::HasKey("active_days_all"));  // the first start writes no counter

    Clock::AdvanceBy(5, 0, 0);
    AnalyticsManager::Initialize();
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 0);

    Clock::AdvanceBy(24, 0, 0);
    AnalyticsManager::Initialize();
    AnalyticsManager::Initialize();
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 1);
    EXPECT_EQ(PrefStore::GetInt("active_days_as_non_payer", 0), 1);
    EXPECT_EQ(PrefStore::GetInt("active_days_as_payer", 0), 0);
}

// An unreadable date is handled like a first start: the property says 1, the stored counter stays
// at 0, a readable date replaces the text and the log mentions the key.
TEST_F(AnalyticsManagerTest, ATamperedLoginDateCountsAsMissingAndIsWrittenAnew) {
    PrefStore::SetString("LastLoginDay", "yesterday-ish");
    AnalyticsManager::Initialize();
    EXPECT_EQ(Property("active_days_all"), 1);
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 0);
    EXPECT_TRUE(Clock::Parse(PrefStore::GetString("LastLoginDay")).has_value());
    EXPECT_GE(Log::CountContaining("LastLoginDay"), 1);
}

TEST_F(AnalyticsManagerTest, TileMatchResultNamesGainedAndSpentResources) {
    PrefStore::SetInt("Day", 6);
    AnalyticsManager::SendMahjongResult({{BonusType::CurrencyCoins, 30}, {BonusType::BoosterEach, 1}},
                                        {{BonusType::BoosterShuffle, 1}});
    auto r = Named("product", "event", "[progress] mahjong_result");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].params["coins_recieved"], 30);
    EXPECT_EQ(r[0].params["Shuffle_spent"], 1);
    EXPECT_EQ(r[0].params["level_id"], 6);
    EXPECT_EQ(r[0].params["res_spent"]["Shuffle"], 1);
    // The four parameters are the ones read above, so a new parameter in this report must be added
    // here too.
    EXPECT_EQ(r[0].params.size(), 4u);  // BoosterEach has no name and is left out
}

TEST_F(AnalyticsManagerTest, QuestFinishSkipsTheProductEvent) {
    AnalyticsManager::SendQuestState("Anna", "Serve", "finish", "Coins:50");
    AnalyticsManager::SendQuestState("Anna", "Serve", "complete", "Coins:50");
    EXPECT_EQ(Count("event", "event", "Quest_finish"), 1);
    EXPECT_EQ(Count("progression", "design", "Anna finish"), 1);
    EXPECT_EQ(Count("product", "event", "[quest] finish"), 0);
    auto complete = Named("product", "event", "[quest] complete");
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0].params["Coins_recieved"], "Coins:50");
}

// A type or action without a name of its own adds nothing to the prefix, which is why a banner
// request ends up as the bare "ad_".
TEST_F(AnalyticsManagerTest, AdEventNames) {
    struct Case { AdType type; AdAction action; const char* name; };
    const Case cases[] = {
        {AdType::Interstitial, AdAction::Show, "ad_interstitial_start"},
        {AdType::Interstitial, AdAction::Closed, "ad_interstitial_close"},
        {AdType::RewardedVideo, AdAction::Show, "ad_rewarded_start"},
        {AdType::RewardedVideo, AdAction::RewardReceived, "ad_rewarded_complete"},
        {AdType::RewardedVideo, AdAction::Clicked, "ad_rewarded_pay"},
        {AdType::Banner, AdAction::Request, "ad_"},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsManager::AdEventName(c.type, c.action), c.name);
}

TEST_F(AnalyticsManagerTest, EveryReportReachesTheOutboxAndTheLog) {
    AnalyticsManager::SendTutorProgress("FTUE", "started");
    AnalyticsManager::SendTutorProgress("FTUE", "started");
    EXPECT_EQ(AnalyticsOutbox::Instance().PendingCount(), 3);  // event, design, product; the repeat is guarded
    std::ifstream log(folder / "analytics.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("[tutorial] step_completed"), std::string::npos);
    EXPECT_NE(text.str().find("FTUE_started"), std::string::npos);
}

// Folders cannot be created under /proc, so Open fails here whatever rights the test runs with.
// Reports must still be accepted and counted, just not kept on disk.
TEST_F(AnalyticsManagerTest, ReadOnlyDataFolderKeepsReportsInMemory) {
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    EXPECT_FALSE(outbox.Open("/proc/tilecafe-no-such-folder"));
    AnalyticsManager::SendClientPanelOpen();
    EXPECT_EQ(outbox.PendingCount(), 3);
    EXPECT_FALSE(outbox.persistent());
}

// The number 20 comes out as the text "20", and the later value "5" for INTER_T is dropped in
// favour of the first, "90".
TEST(RemoteConfigDefaultsTest, KeepsListOrderAndTheFirstOfARepeatedKey) {
    RemoteConfigDefaults asset;
    from_json(nlohmann::json::parse(R"({"_pairs":[{"Key":"INTER_T","Value":"90"},{"Key":"NOTIFY_H","Value":20},
                                                  {"Key":"INTER_T","Value":"5"}]})"),
              asset);
    auto defaults = asset.GetDefaults();
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0], (std::pair<std::string, std::string>{"INTER_T", "90"}));
    EXPECT_EQ(defaults[1], (std::pair<std::string, std::string>{"NOTIFY_H", "20"}));
}
