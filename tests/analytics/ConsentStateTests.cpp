/*
 * Drives consent from question to recording: a test sets the notice version and the stored
 * answers, calls Load, then reads whether the question is still open and whether analytics
 * records. The fixture clears the TILECAFE_CONSENT variable first, because a value there answers
 * ahead of the saved prefs. Consent is static state, so Load has to run again after a change to
 * the prefs, the notice or the variable before the checks mean anything. Teardown puts the
 * variable back and resets the engine and the content cache for the next test.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include "AnalyticsFixture.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/ConsentState.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"

namespace {
using Age = ConsentState::Age;

// The test setup answers ahead for every test; these tests decide the setting themselves.
class ConsentStateTest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // The value is copied into a string at once, since the pointer from getenv need not stay
        // valid after the unsetenv below.
        if (const char* v = std::getenv("TILECAFE_CONSENT")) saved_ = v;
        unsetenv("TILECAFE_CONSENT");
        Notice(1);
    }
    void TearDown() override {
        // An empty optional means the variable was not set, which differs from set but empty, so
        // the two need different calls to restore.
        if (saved_) setenv("TILECAFE_CONSENT", saved_->c_str(), 1);
        else unsetenv("TILECAFE_CONSENT");
        Engine::Reset();
        Content::ClearCache();
        AnalyticsFixture::TearDown();
    }
    static void Notice(int version) {
        Content::Override(ConsentState::kNoticeAsset, {{"version", version}, {"title", "T"}, {"text", "N"}});
    }
    // Writes the raw integers past Answer, so a test can store values that Answer would not
    // produce, such as age 4 or analytics 7.
    static void Saved(int age, int analytics, int ads, int version) {
        PrefStore::SetInt(ConsentState::kAgeKey, age);
        PrefStore::SetInt(ConsentState::kAnalyticsKey, analytics);
        PrefStore::SetInt(ConsentState::kAdsKey, ads);
        PrefStore::SetInt(ConsentState::kVersionKey, version);
    }
    std::optional<std::string> saved_;
};
}  // namespace

TEST_F(ConsentStateTest, UnderSixteenNothingCanBeSwitchedOnWhateverTheAnswerOrTheSaveSays) {
    struct Case {
        Age age;
        bool analytics, ads;
    };
    // The adult row is the control: with the same two yeses it must come out on, which shows that
    // the age alone holds the other two rows back.
    const Case cases[] = {{Age::Under13, true, true}, {Age::From13To15, true, true}, {Age::Adult, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ConsentState::ToString(c.age));
        ConsentState::Load();
        ConsentState::Answer(c.age, c.analytics, c.ads);
        const bool adult = c.age == Age::Adult;
        EXPECT_FALSE(ConsentState::NeedsAnswer());
        EXPECT_EQ(ConsentState::analytics(), adult);
        EXPECT_EQ(ConsentState::personalisedAds(), adult);
        EXPECT_EQ(ConsentState::underAge(), !adult);
        EXPECT_EQ(AnalyticsManager::IsRecording(), adult);
        // The settings' switches cannot turn them on.
        ConsentState::SetAnalytics(false);
        // Analytics was switched off just before, so a true here for the adult comes from this
        // call and not from the earlier answer.
        EXPECT_EQ(ConsentState::SetAnalytics(true), adult);
        EXPECT_EQ(ConsentState::SetPersonalisedAds(true), adult);
        EXPECT_EQ(ConsentState::analytics(), adult);
        // The default of -1 separates a stored 0 from a key that was never written.
        EXPECT_EQ(PrefStore::GetInt(ConsentState::kAnalyticsKey, -1), adult ? 1 : 0);
        // A save edited to say yes under 16 still reads as no.
        PrefStore::SetInt(ConsentState::kAnalyticsKey, 1);
        PrefStore::SetInt(ConsentState::kAdsKey, 1);
        // Without this second Load the checks would see the state in memory and not the edited
        // save.
        ConsentState::Load();
        EXPECT_EQ(ConsentState::analytics(), adult);
        EXPECT_EQ(ConsentState::personalisedAds(), adult);
    }
}

TEST_F(ConsentStateTest, TheScreenAsksANewPlayerAPlayerFromBeforeItAndAgainForANewNotice) {
    // A new player: nothing is recorded until the answer.
    ConsentState::Load();
    EXPECT_TRUE(ConsentState::NeedsAnswer());
    EXPECT_FALSE(AnalyticsManager::IsRecording());
    // With no answer yet the player counts as under age, which is why the switch below is refused
    // too.
    EXPECT_TRUE(ConsentState::underAge());
    EXPECT_FALSE(ConsentState::SetAnalytics(true));

    // A save from before the question: progress, no ConsentVersion.
    PrefStore::SetInt("Day", 12);
    // A valid adult age is not enough: with no version beside it the save does not count as an
    // answer.
    PrefStore::SetInt(ConsentState::kAgeKey, 3);
    ConsentState::Load();
    EXPECT_TRUE(ConsentState::NeedsAnswer());

    // Analytics and ads get different values, so a mix-up of the two in saving or loading would
    // show after the Load.
    ConsentState::Answer(Age::Adult, true, false);
    // The answer is stored with the version of the notice it was given to; a later Load compares
    // that number with the current notice.
    EXPECT_EQ(PrefStore::GetInt(ConsentState::kVersionKey), 1);
    ConsentState::Load();
    EXPECT_FALSE(ConsentState::NeedsAnswer());
    EXPECT_TRUE(ConsentState::analytics());
    EXPECT_FALSE(ConsentState::personalisedAds());

    // A new notice version asks again, and records nothing until then.
    Notice(2);
    // The save holds a yes to version 1 and the notice is now 2, so the old yes must stop counting
    // before the new question is answered.
    ConsentState::Load();
    EXPECT_TRUE(ConsentState::NeedsAnswer());
    EXPECT_FALSE(ConsentState::analytics());
    EXPECT_FALSE(AnalyticsManager::IsRecording());
    // A no closes the question just as a yes does; otherwise a player who declines would be asked
    // at each launch.
    ConsentState::Answer(Age::Adult, false, false);
    ConsentState::Load();
    EXPECT_FALSE(ConsentState::NeedsAnswer());
    EXPECT_FALSE(ConsentState::analytics());
}

TEST_F(ConsentStateTest, TamperedAnswersAreAskedAgainOrReadAsNo) {
    struct Case {
        int age, analytics, version;
        bool asks, recording;
    };
    // Ages 0, 4 and -1 lie outside the accepted answers and ask again, as does version 0 against
    // notice 1. An analytics value of 7 with a valid age and version does not ask, but reads as
    // no. The last row is the untouched save that records.
    const Case cases[] = {{0, 1, 1, true, false},  {4, 1, 1, true, false}, {-1, 1, 1, true, false},
                          {3, 7, 1, false, false}, {3, 1, 0, true, false}, {3, 1, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.age << " " << c.analytics << " " << c.version);
        // The four keys are rewritten for each row, so nothing carries over from the row before.
        Saved(c.age, c.analytics, 0, c.version);
        ConsentState::Load();
        EXPECT_EQ(ConsentState::NeedsAnswer(), c.asks);
        EXPECT_EQ(AnalyticsManager::IsRecording(), c.recording);
    }
}

TEST_F(ConsentStateTest, TheSettingAnswersAheadAsAnAdultWithoutSavingAndWinsOverTheSave) {
    struct Case {
        const char* setting;  // null: unset
        const char* unsetAnswer;
        bool asks, analytics;
    };
    // An unknown word such as "maybe" leaves the question open and records nothing. The argument
    // of Load stands in when the variable is unset, as in the fifth row; in the last row "all"
    // wins over it.
    const Case cases[] = {{"all", "", false, true},
                          {"necessary", "", false, false},
                          {"maybe", "", true, false},
                          {nullptr, "", true, false},
                          {nullptr, "necessary", false, false},  // the capture mode
                          {"all", "necessary", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        // An answer left in the prefs could close the question by itself and would break the check
        // below that no version was written.
        PrefStore::DeleteAll();
        if (c.setting) setenv("TILECAFE_CONSENT", c.setting, 1);
        else unsetenv("TILECAFE_CONSENT");
        ConsentState::Load(c.unsetAnswer);
        EXPECT_EQ(ConsentState::NeedsAnswer(), c.asks);
        EXPECT_EQ(ConsentState::analytics(), c.analytics);
        EXPECT_EQ(ConsentState::personalisedAds(), c.analytics);
        EXPECT_EQ(AnalyticsManager::IsRecording(), c.analytics);
        if (!c.asks) {
            EXPECT_EQ(ConsentState::age(), Age::Adult);
        }
        // An answer from the setting leaves no version behind, so a later launch without the
        // setting still asks the player.
        EXPECT_FALSE(PrefStore::HasKey(ConsentState::kVersionKey));
    }
    // A player's saved no does not outweigh a kiosk's setting, and the setting leaves it saved.
    Saved(3, 0, 0, 1);
    setenv("TILECAFE_CONSENT", "all", 1);
    ConsentState::Load();
    EXPECT_TRUE(ConsentState::analytics());
    // The stored 0 is still there although analytics is on for this run.
    EXPECT_EQ(PrefStore::GetInt(ConsentState::kAnalyticsKey, -1), 0);
}

TEST_F(ConsentStateTest, StartUpReportsWaitForTheYesAndGoOutOncePerRun) {
    ConsentState::Load();
    // Asking for the reports before the answer must leave no trace, neither in the outbox nor as a
    // registration time in the prefs.
    ConsentState::StartReports();
    EXPECT_TRUE(AnalyticsOutbox::Instance().Reports().empty());
    EXPECT_FALSE(PrefStore::HasKey("registration_timestamp"));

    // StartReports is not called again: the yes itself releases the reports that were waiting.
    ConsentState::Answer(Age::Adult, true, false);
    EXPECT_EQ(Count("product", "event", "[user] registred"), 1);
    ConsentState::SetAnalytics(false);
    // Switching off and on again gives a second yes in the same run, which must not send the
    // start-up reports twice.
    ConsentState::SetAnalytics(true);
    EXPECT_EQ(Count("product", "user_property", "Coins"), 1);
}

TEST_F(ConsentStateTest, TheAnswerSurvivesTheNewPlayersWipe) {
    ConsentState::Load();
    ConsentState::Answer(Age::From13To15, false, false);
    // The consent keys have to be among the install keys. If they were dropped from that list, the
    // wipe would remove the answer and the Load below would ask again.
    PrefStore::DeleteAllExcept(AnalyticsManager::InstallKeys());
    ConsentState::Load();
    EXPECT_FALSE(ConsentState::NeedsAnswer());
    EXPECT_EQ(ConsentState::age(), Age::From13To15);
}
