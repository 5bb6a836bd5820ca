/*
 * Covers a countdown to a moment kept in the store: how the remaining span is shown, when it has
 * run out, and how the stored end is read, replaced or written anew. The tests simulate the clock
 * and put an end under "OfferTimer", or leave it out, before Make creates the timer and steps it.
 * The later tests tell an end saved with its UTC offset from one without, which matters in the
 * hour that repeats when the clocks go back.
 */
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "ShellScene.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Text.h"
#include "shell/RealTimeTimer.h"

TEST(RealTimeTimerText, ShowsHoursMinutesAndSecondsUpToADayAndDaysBeyond) {
    struct Case {
        int64_t seconds;
        const char* shown;
    };
    // Units are cut off, not rounded: four seconds short of three days is still "2d 23h". Exactly
    // 24 hours keeps the clock form, and the day form begins one second later.
    const Case cases[] = {{72 * 3600 - 4, "2d 23h"},   {25 * 3600 + 3 * 60 + 4, "1d 1h"}, {24 * 3600 + 1, "1d 0h"},
                          {24 * 3600, "24 : 00 : 00"}, {10 * 3600, "10 : 00 : 00"},       {59, "0 : 00 : 59"}};
    for (const auto& c : cases) EXPECT_EQ(RealTimeTimer::FormatSpan(c.seconds), c.shown);
}

namespace {
struct TimerScene : ShellScene {
    void SetUp() override {
        ShellScene::SetUp();
        // The tests compute ends from Clock::Now(); on a real clock a second could pass between
        // that sum and the check.
        Clock::SetSimulated(*DateTime::FromLocal(2026, 5, 1, 12, 0, 0));
    }
    // The hours count only when no readable end is stored; the end is then now plus that many
    // hours.
    RealTimeTimer* Make(int hours) {
        GameObject* g = GameObject::Create("Timer");
        auto* t = g->AddComponent<RealTimeTimer>();
        t->timerKey = "OfferTimer";
        t->hours = hours;
        t->showedTimer = GameObject::Create("Text", &g->transform)->AddComponent<Text>();
        // Leaves a mark in the store, by which a test can see that the event fired.
        t->OnTimeOutEvents.AddListener([t] { t->SetKey("Starter_timeout"); });
        Step();
        return t;
    }
};
}  // namespace

TEST_F(TimerScene, ContinuesFromTheStoredMomentAndShowsTheTimeLeft) {
    PrefStore::SetString("OfferTimer", Clock::Format(Clock::Now().AddSeconds(25 * 3600 + 3 * 60 + 4)));
    // The 48 hours differ from the stored span, so "1d 1h" can only come from the store.
    RealTimeTimer* t = Make(48);
    EXPECT_EQ(t->showedTimer->text, "1d 1h");
    EXPECT_FALSE(t->timedOut());
}

TEST_F(TimerScene, ASpanOfExactlyOneSecondHasRunOut) {
    PrefStore::SetString("OfferTimer", Clock::Format(Clock::Now().AddSeconds(1)));
    RealTimeTimer* t = Make(48);
    EXPECT_TRUE(t->timedOut());
    EXPECT_EQ(PrefStore::GetInt("Starter_timeout"), 1);
}

TEST_F(TimerScene, FirstRunStoresItsEndAndATamperedEndStartsAnew) {
    PrefStore::SetString("OfferTimer", "not a date");
    // The unreadable text is logged and replaced by an end 2 hours from now, 7200 seconds.
    RealTimeTimer* t = Make(2);
    auto stored = Clock::Parse(PrefStore::GetString("OfferTimer"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->SecondsSince(Clock::Now()), 2 * 3600);
    EXPECT_EQ(t->showedTimer->text, "2 : 00 : 00");
    EXPECT_GE(Log::CountContaining("OfferTimer"), 1);
}

TEST_F(TimerScene, AnEndInTheRepeatedHourIsReachedOnTime) {
    struct Berlin {
        // A copy, since setenv may invalidate what getenv returned. Empty means TZ was unset, and
        // the destructor unsets it again.
        std::optional<std::string> previous;
        Berlin() {
            if (const char* old = std::getenv("TZ")) previous = old;
            setenv("TZ", "Europe/Berlin", 1);
            tzset();
        }
        ~Berlin() {
            if (previous) setenv("TZ", previous->c_str(), 1);
            else unsetenv("TZ");
            tzset();
        }
    } zone;
    // The offer ends at 02:40 summer time; the clocks go back at 03:00, so 02:00 winter time is 20
    // minutes after the end and 02:30 summer time 10 minutes before it.
    Clock::SetSimulated(*DateTime::FromUtc(2026, 10, 25, 0, 20, 0));
    PrefStore::SetString("OfferTimer", Clock::FormatSaved(Clock::Now().AddMinutes(20)));
    // This is 02:00 on the local clock, which looks earlier than 02:40; only the saved offset
    // shows that the end has passed.
    Clock::SetSimulated(*DateTime::FromUtc(2026, 10, 25, 1, 0, 0));
    EXPECT_TRUE(Make(48)->timedOut());
    // Back before the end. The timer that ran out must have left the stored end alone for this one
    // to show 10 minutes.
    Clock::SetSimulated(*DateTime::FromUtc(2026, 10, 25, 0, 30, 0));
    RealTimeTimer* t = Make(48);
    EXPECT_FALSE(t->timedOut());
    EXPECT_EQ(t->showedTimer->text, "0 : 10 : 00");
}

TEST_F(TimerScene, AnEndSavedWithoutOffsetReadsAsLocalTime) {
    PrefStore::SetString("OfferTimer", Clock::Format(Clock::Now().AddSeconds(90)));
    RealTimeTimer* t = Make(48);
    EXPECT_EQ(t->showedTimer->text, "0 : 01 : 30");
    const std::string stored = PrefStore::GetString("OfferTimer");
    EXPECT_EQ(stored.size(), 19u);  // an old text is left as it was
}

TEST_F(TimerScene, ANewEndIsSavedWithItsOffset) {
    Make(2);
    const std::string stored = PrefStore::GetString("OfferTimer");
    // Seven characters more than the 19 of a text without an offset.
    ASSERT_EQ(stored.size(), 26u) << stored;
    EXPECT_EQ(stored, Clock::FormatSaved(Clock::Now().AddHours(2)));
}
