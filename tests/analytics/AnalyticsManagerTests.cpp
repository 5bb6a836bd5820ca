/*
 * Checks what AnalyticsManager reports and what it remembers between starts. A test sets
 * preferences and the clock, calls Initialize or one of the Send methods, and reads the reports
 * back from the outbox through the fixture. Calling Initialize again stands for another start of
 * the app, because PrefStore keeps the send-once marks, the retry count, the registration stamp
 * and the last login day. The last test covers the remote config default list.
 */
#include <fstream>
#include <sstream>

#include "AnalyticsFixture.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/RemoteConfigDefaults.h"

using AnalyticsManagerTest = AnalyticsFixture;

TEST_F(AnalyticsManagerTest, SendOnceGuardKeepsTheSecondTileMatchStartOfADayOut) {
    PrefStore::SetInt("Day", 3);
    // As used in these tests, the arguments are the mode (0 tile match, 1 cafe day), whether the
    // level ended, whether it was won, and the stage. So this is the start of a tile match.
    AnalyticsManager::SendLevelProgression(0, false, true, 0);
    AnalyticsManager::SendLevelProgression(0, false, true, 0);

    EXPECT_EQ(Count("event", "event", "Level_progression"), 1);
    EXPECT_EQ(Count("product", "event", "[level] started"), 1);
    EXPECT_EQ(Count("sdk", "notify", "NotifyLevelStart"), 1);
    EXPECT_TRUE(PrefStore::HasKey("Mahjong3Start_send"));
    // The guard's name is built from the mode, the day and the step, here Mahjong, 3 and Start.
    // The store adds "_send" to it, while the check takes the name without that ending and answers
    // true once it was sent.
    EXPECT_TRUE(AnalyticsManager::CheckOnDoubleSend("Mahjong3Start"));
}

TEST_F(AnalyticsManagerTest, LossesAreNeverGuardedAndCountRetriesUntilACafeDayEnds) {
    PrefStore::SetInt("Day", 4);
    AnalyticsManager::SendLevelProgression(0, true, false, 2);
    AnalyticsManager::SendLevelProgression(0, true, false, 2);
    // Each loss adds one. The fallback of -1 tells a missing counter from one that is saved as 0.
    EXPECT_EQ(PrefStore::GetInt("MahjongRetryCount", -1), 2);
    auto ends = Named("event", "event", "Level_progression");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].params["result"], "Lose");
    EXPECT_EQ(ends[0].params["stage"], 2);
    EXPECT_EQ(Count("sdk", "notify", "NotifyLevelCompleted"), 2);

    AnalyticsManager::SendLevelProgression(0, false, true, 0);
    // The next start carries the losses so far, although the level itself has not been entered
    // before in this test.
    EXPECT_EQ(Named("product", "event", "[level] started").back().params["try_total_count"], 2);

    AnalyticsManager::SendLevelProgression(1, true, true, 0);
    // Ending the cafe day closes the day: the retry count goes back to 0, and the level name joins
    // the Day value 4 with the mode.
    EXPECT_EQ(PrefStore::GetInt("MahjongRetryCount", -1), 0);
    EXPECT_EQ(Property("last_completed_level"), "4_Cafe");
}

TEST_F(AnalyticsManagerTest, FirstStartRegistersOnceAndOnlyOnce) {
    AnalyticsManager::Initialize();
    // The second start finds the saved stamp and must not register the player again.
    AnalyticsManager::Initialize();
    EXPECT_EQ(Count("product", "event", "[user] registred"), 1);
    auto reg = Named("product", "event", "[user] registred").front();
    // The clock stands still, so the stamp can be compared exactly. It is saved as text, which has
    // no 32-bit limit.
    EXPECT_EQ(reg.params["registration_timestamp"], Clock::UtcNow().UnixSeconds());
    EXPECT_EQ(PrefStore::GetString("registration_timestamp"), std::to_string(Clock::UtcNow().UnixSeconds()));
    EXPECT_EQ(Property("payer"), false);
    EXPECT_EQ(Property("current_player_level"), 1);
    EXPECT_TRUE(PrefStore::HasKey("spent_usd"));
    EXPECT_EQ(PrefStore::GetInt("friends_maxed", -1), 0);
}

TEST_F(AnalyticsManagerTest, ANewPlayersWipeKeepsTheRegistrationAndTheActiveDays) {
    // Every start of a player without "Day" wipes the leftovers of a half-played tutorial.
    auto startUp = [] {
        AnalyticsManager::Initialize();
        // Any key that must outlive this wipe has to be listed in InstallKeys; otherwise each
        // start would look like a new install.
        if (!PrefStore::HasKey("Day")) PrefStore::DeleteAllExcept(AnalyticsManager::InstallKeys());
    };
    startUp();
    const std::string registered = PrefStore::GetString("registration_timestamp");
    ASSERT_FALSE(registered.empty());
    PrefStore::SetInt("TutorStep", 3);
    Clock::AdvanceBy(24, 0, 0);
    startUp();
    Clock::AdvanceBy(24, 0, 0);
    startUp();

    EXPECT_EQ(Count("product", "event", "[user] registred"), 1);
    EXPECT_EQ(PrefStore::GetString("registration_timestamp"), registered);
    // The first start writes no counter and the two later days add one each, so three starts give
    // 2.
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 2);
    EXPECT_EQ(PrefStore::GetInt("active_days_as_non_payer", 0), 2);
    EXPECT_EQ(Property("retention_days"), 2);
    // Proves the wipe really ran, so the kept values above survived it and were not just left
    // alone.
    EXPECT_FALSE(PrefStore::HasKey("TutorStep"));
}

TEST_F(AnalyticsManagerTest, RetentionDaysCountFromTheRegistration) {
    const struct {
        // Only full 24-hour periods count: 23 hours give 0, and 24 * 30 + 5 = 725 hours give 30.
        int hoursLater;
        int days;
    } cases[] = {{0, 0}, {23, 0}, {24, 1}, {24 * 30 + 5, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hoursLater);
        PrefStore::DeleteAll();
        Clock::SetSimulated(*DateTime::FromLocal(2026, 3, 10, 9, 0, 0));
        AnalyticsManager::Initialize();
        Clock::AdvanceBy(c.hoursLater, 0, 0);
        AnalyticsManager::Initialize();
        // Reports of earlier cases stay in the outbox here; Property reads the latest one, so they
        // do no harm.
        EXPECT_EQ(Property("retention_days"), c.days);
    }
    // A device clock set back before the registration reads 0, not a negative count (an int save).
    PrefStore::SetInt("registration_timestamp", static_cast<int>(Clock::UtcNow().UnixSeconds()) + 86400 * 3);
    AnalyticsManager::Initialize();
    EXPECT_EQ(Property("retention_days"), 0);
}

TEST_F(AnalyticsManagerTest, StampsAfter2038KeepTheirSecondsAndOldIntRegistrationsStillCount) {
    const int64_t jan2026 = DateTime::FromUtc(2026, 1, 10, 12)->UnixSeconds();
    const int64_t june2038 = DateTime::FromUtc(2038, 6, 1, 8)->UnixSeconds();
    // The expected days include the one added in the loop. From 10 January 2026 to the same date
    // in 2039 there are 13 years with three leap days (2028, 2032, 2036), so 13 * 365 + 3, plus 1.
    // The wrapped save was made on 1 June and the start is on 11 June, which gives 10 + 1. The
    // stamp 60 seconds before the limit crosses it during the added day.
    const struct {
        const char* why;
        DateTime start;    // the clock at the first Initialize
        int64_t savedInt;  // a registration an earlier version saved as an int; 0: none
        int64_t registered;
        int days;  // retention after one more day
    } cases[] = {
        {"registered past 2038", *DateTime::FromUtc(2038, 6, 1, 8), 0, june2038, 1},
        {"registered just before the 32-bit limit", DateTime(2147483647 - 60, true), 0, 2147483647 - 60, 1},
        {"an old int save, started past 2038", *DateTime::FromUtc(2039, 1, 10, 12), jan2026, jan2026, 13 * 365 + 3 + 1},
        {"an old int save, started in 2026", *DateTime::FromUtc(2026, 1, 20, 12), jan2026, jan2026, 11},
        // An earlier version past 2038 saved the low 32 bits of the stamp.
        {"an old wrapped int save", *DateTime::FromUtc(2038, 6, 11, 8), june2038 - (int64_t{1} << 32), june2038, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PrefStore::DeleteAll();
        // Needed here, unlike in the test above, because registrations are counted for each case
        // and old ones would add up.
        AnalyticsOutbox::Instance().ForgetReports();
        // The wrapped case is a stamp above 2^31 minus 2^32, so it is negative and still fits an
        // int. Initialize has to turn it back into the 2038 date.
        if (c.savedInt) PrefStore::SetInt("registration_timestamp", static_cast<int>(c.savedInt));
        Clock::SetSimulated(c.start.ToLocal());
        AnalyticsManager::Initialize();
        EXPECT_EQ(Property("timestamp"), c.start.UnixSeconds());
        if (!c.savedInt) {
            auto reg = Named("product", "event", "[user] registred");
            ASSERT_EQ(reg.size(), 1u);
            EXPECT_EQ(reg[0].params["registration_timestamp"], c.registered);
            EXPECT_EQ(Property("registration_timestamp"), c.registered);
        }
        Clock::AdvanceBy(24, 0, 0);
        AnalyticsManager::Initialize();
        // An old int save counts as a registration, so no new one may be reported for that player.
        EXPECT_EQ(Count("product", "event", "[user] registred"), c.savedInt ? 0 : 1);
        EXPECT_EQ(Property("timestamp"), c.start.UnixSeconds() + 86400);
        EXPECT_EQ(Property("retention_days"), c.days);
    }
}

TEST_F(AnalyticsManagerTest, StartUpPropertiesReportWhatThePlayerHolds) {
    AnalyticsManager::Initialize();
    // No booster key is saved yet, so this value comes from the default and not from the store.
    EXPECT_EQ(Property("Boomerang"), 2) << "a new player holds two of each booster";
    EXPECT_EQ(Property("Coins"), 0);

    PrefStore::SetInt("Coins", 120);
    PrefStore::SetInt("Gems", 7);
    PrefStore::SetInt("Boomerang", 5);
    PrefStore::SetInt("Shuffle", 0);
    AnalyticsManager::Initialize();
    EXPECT_EQ(Property("Coins"), 120);
    EXPECT_EQ(Property("Gems"), 7);
    EXPECT_EQ(Property("Boomerang"), 5);
    // A saved 0 is a real amount and must not fall back to the default of two. Eraser, which was
    // never saved, still does.
    EXPECT_EQ(Property("Shuffle"), 0);
    EXPECT_EQ(Property("Eraser"), 2);
}

TEST_F(AnalyticsManagerTest, AMissingApiKeyIsNotedOnceAtInfoLevel) {
    AnalyticsManager::Initialize();
    AnalyticsManager::Initialize();
    // Two starts in one run leave one line, and its absence at warning level shows that a missing
    // key is treated as a normal setup.
    EXPECT_EQ(Log::CountContaining("[info] product analytics: no API key"), 1);
    EXPECT_EQ(Log::CountContaining("[warning] product analytics"), 0);
}

TEST_F(AnalyticsManagerTest, ATileMatchWinNamesItsStageAsALossDoes) {
    PrefStore::SetInt("Day", 5);
    AnalyticsManager::SendLevelProgression(0, true, true, 2);
    AnalyticsManager::SendLevelProgression(1, true, true, 0);
    auto ends = Named("event", "event", "Level_progression");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].params["result"], "Win");
    EXPECT_EQ(ends[0].params["stage"], 2);
    // For the cafe day the key is left out altogether, not sent as 0, which would read as a real
    // stage.
    EXPECT_FALSE(ends[1].params.contains("stage")) << "the cafe day has no stages";
}

// A loss opens the start guard again. Of the four start calls, the first, the one after each loss
// and no other report, so three remain. Their try counts of 0, 1 and 2 are the losses up to that
// moment.
TEST_F(AnalyticsManagerTest, EachTryAfterALossReportsANewStartWithItsTryCount) {
    PrefStore::SetInt("Day", 3);
    AnalyticsManager::SendLevelProgression(0, false, true, 0);
    AnalyticsManager::SendLevelProgression(0, true, false, 1);
    AnalyticsManager::SendLevelProgression(0, false, true, 0);  // "Try again"
    AnalyticsManager::SendLevelProgression(0, false, true, 0);  // the same try, entered again
    AnalyticsManager::SendLevelProgression(0, true, false, 2);
    AnalyticsManager::SendLevelProgression(0, false, true, 0);

    auto starts = Named("product", "event", "[level] started");
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].params["try_total_count"], 0);
    EXPECT_EQ(starts[1].params["try_total_count"], 1);
    EXPECT_EQ(starts[2].params["try_total_count"], 2);
    EXPECT_EQ(Count("sdk", "notify", "NotifyLevelStart"), 3);
}

TEST_F(AnalyticsManagerTest, TwoStartsOnOneDayCountOneActiveDay) {
    AnalyticsManager::Initialize();
    // The property already says 1 while nothing is saved: the first day is reported but not
    // counted in the store.
    EXPECT_EQ(Property("active_days_all"), 1);
    EXPECT_FALSE(PrefStore::HasKey("active_days_all"));  // the first start writes no counter

    // From 9:00 to 14:00 on the same date, so the day is compared by date and this start adds
    // nothing.
    Clock::AdvanceBy(5, 0, 0);
    AnalyticsManager::Initialize();
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 0);

    Clock::AdvanceBy(24, 0, 0);
    AnalyticsManager::Initialize();
    // A second start on the new date must not add to the counter again.
    AnalyticsManager::Initialize();
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 1);
    // With no payment date saved, the day goes to the non-payer counter alone.
    EXPECT_EQ(PrefStore::GetInt("active_days_as_non_payer", 0), 1);
    EXPECT_EQ(PrefStore::GetInt("active_days_as_payer", 0), 0);
}

TEST_F(AnalyticsManagerTest, OnlyADateLaterThanTheLastActiveDayCountsAsANewOne) {
    // Starts on these days of March (the clock set back and forth); a payer from the first start.
    const struct {
        const char* why;
        int day;
        int all;  // active_days_all after that start
    } starts[] = {
        {"the first start", 10, 0}, {"the next day", 11, 1},         {"set back a week", 4, 1},
        {"set back again", 5, 1},   {"back to the last day", 11, 1}, {"a day after it", 12, 2},
    };
    for (bool payer : {false, true}) {
        SCOPED_TRACE(payer ? "payer" : "non-payer");
        PrefStore::DeleteAll();
        if (payer) PrefStore::SetString("LastPaymentDay", Clock::FormatSaved(*DateTime::FromLocal(2026, 3, 10)));
        // The last active day must not move back with the clock. If the start on the 4th overwrote
        // the 11th, then the 5th and the second 11th would both count as new days, and the total
        // would no longer be 2 on the 12th.
        for (const auto& s : starts) {
            SCOPED_TRACE(s.why);
            Clock::SetSimulated(*DateTime::FromLocal(2026, 3, s.day, 9));
            AnalyticsManager::Initialize();
            EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), s.all);
            // The player's own counter has to keep step with the total, while the other one stays
            // at 0.
            EXPECT_EQ(PrefStore::GetInt(payer ? "active_days_as_payer" : "active_days_as_non_payer", 0), s.all);
            EXPECT_EQ(PrefStore::GetInt(payer ? "active_days_as_non_payer" : "active_days_as_payer", 0), 0);
            const nlohmann::json sincePayment = Property("active_days_after_payment");
            // On the 4th and 5th the clock is before the payment of the 10th, which is where a
            // plain subtraction would go negative.
            if (payer && !sincePayment.is_null()) {
                EXPECT_GE(sincePayment.get<int>(), 0) << "days since the payment";
            }
        }
    }
}

TEST_F(AnalyticsManagerTest, ATamperedLoginDateCountsAsMissingAndIsWrittenAnew) {
    PrefStore::SetString("LastLoginDay", "yesterday-ish");
    AnalyticsManager::Initialize();
    EXPECT_EQ(Property("active_days_all"), 1);
    // An unreadable date is handled like a first start: a new day is neither assumed nor counted,
    // and a date that parses replaces the bad text.
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 0);
    EXPECT_TRUE(Clock::Parse(PrefStore::GetString("LastLoginDay")).has_value());
    // The log line names the key, so a damaged save can be told from a true first start.
    EXPECT_GE(Log::CountContaining("LastLoginDay"), 1);
}

TEST_F(AnalyticsManagerTest, LoginDaysAreSavedWithTheirOffsetAndOldOnesStillCount) {
    // Written by an earlier version: yesterday's midnight without an offset, read as local time.
    PrefStore::SetString("LastLoginDay", Clock::Format(Clock::Now().Date().AddDays(-1)));
    AnalyticsManager::Initialize();
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 1) << "yesterday's login makes today a new day";
    const std::string saved = PrefStore::GetString("LastLoginDay");
    // The offset is saved along with the date, so a later reading does not depend on the zone the
    // device is in by then.
    EXPECT_EQ(saved, Clock::FormatSaved(Clock::Now().Date()));
    EXPECT_EQ(saved.size(), 26u) << saved;
    // Reads back what the line above checked. If the offset shifted the date, today would look
    // like a new day and the counter would reach 2.
    AnalyticsManager::Initialize();
    EXPECT_EQ(PrefStore::GetInt("active_days_all", 0), 1) << "today's own date reads back as today";
}

TEST_F(AnalyticsManagerTest, TileMatchResultNamesGainedAndSpentResources) {
    PrefStore::SetInt("Day", 6);
    AnalyticsManager::SendMahjongResult({{BonusType::CurrencyCoins, 30}, {BonusType::BoosterEach, 1}},
                                        {{BonusType::BoosterShuffle, 1}});
    auto r = Named("product", "event", "[progress] mahjong_result");
    ASSERT_EQ(r.size(), 1u);
    // The spelling "recieved" is part of the reported name, so changing it would start a new
    // parameter.
    EXPECT_EQ(r[0].params["coins_recieved"], 30);
    EXPECT_EQ(r[0].params["Shuffle_spent"], 1);
    EXPECT_EQ(r[0].params["level_id"], 6);
    EXPECT_EQ(r[0].params["res_spent"]["Shuffle"], 1);
    // The four are coins_recieved, Shuffle_spent, level_id and res_spent.
    EXPECT_EQ(r[0].params.size(), 4u);  // BoosterEach has no name and is left out
}

// The two states share the general reports, but just "complete" goes to the product service;
// sending "finish" there as well would show one quest twice.
TEST_F(AnalyticsManagerTest, QuestFinishSkipsTheProductEvent) {
    AnalyticsManager::SendQuestState("Anna", "Serve", "finish", "Coins:50");
    AnalyticsManager::SendQuestState("Anna", "Serve", "complete", "Coins:50");
    EXPECT_EQ(Count("event", "event", "Quest_finish"), 1);
    EXPECT_EQ(Count("progression", "design", "Anna finish"), 1);
    EXPECT_EQ(Count("product", "event", "[quest] finish"), 0);
    auto complete = Named("product", "event", "[quest] complete");
    ASSERT_EQ(complete.size(), 1u);
    // The part of the reward text before the colon names the parameter, and its value is the whole
    // text, not the number 50.
    EXPECT_EQ(complete[0].params["Coins_recieved"], "Coins:50");
}

// The name is "ad_", then the kind of ad, then the action. Banner with Request has a word for
// neither, so the bare prefix is what comes out.
TEST_F(AnalyticsManagerTest, AdEventNames) {
    struct Case {
        AdType type;
        AdAction action;
        const char* name;
    };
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
    // The log is read while the outbox is still open, so each line must already have reached the
    // file when the Send call returns.
    std::ifstream log(folder / "analytics.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("[tutorial] step_completed"), std::string::npos);
    EXPECT_NE(text.str().find("FTUE_started"), std::string::npos);
}

TEST_F(AnalyticsManagerTest, ReadOnlyDataFolderKeepsReportsInMemory) {
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    // Linux does not let anyone create folders under /proc, so this fails even for a test run as
    // root, where a folder with read-only permissions would not.
    EXPECT_FALSE(outbox.Open("/proc/tilecafe-no-such-folder"));
    AnalyticsManager::SendClientPanelOpen();
    // The same three reports a working folder would hold, now kept in memory alone.
    EXPECT_EQ(outbox.PendingCount(), 3);
    EXPECT_FALSE(outbox.persistent());
}

// Repeated keys keep the first value, so INTER_T stays "90" and the later "5" is dropped. A number
// in the list, such as 20, is handed out as the text "20".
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
