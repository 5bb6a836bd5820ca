#include "ShellScene.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Text.h"
#include "shell/RealTimeTimer.h"

TEST(RealTimeTimerText, ShowsHoursOfTheDayMinutesAndSeconds) {
    struct Case {
        int64_t seconds;
        const char* shown;
    };
    const Case cases[] = {{25 * 3600 + 3 * 60 + 4, "1 : 03 : 04"}, {59, "0 : 00 : 59"}, {10 * 3600, "10 : 00 : 00"}};
    for (const auto& c : cases) EXPECT_EQ(RealTimeTimer::FormatSpan(c.seconds), c.shown);
}

namespace {
struct TimerScene : ShellScene {
    void SetUp() override {
        ShellScene::SetUp();
        Clock::SetSimulated(*DateTime::FromLocal(2026, 5, 1, 12, 0, 0));
    }
    void TearDown() override {
        Clock::UseSystemClock();
        ShellScene::TearDown();
    }
    RealTimeTimer* Make(int hours) {
        GameObject* g = GameObject::Create("Timer");
        auto* t = g->AddComponent<RealTimeTimer>();
        t->timerKey = "OfferTimer";
        t->hours = hours;
        t->showedTimer = GameObject::Create("Text", &g->transform)->AddComponent<Text>();
        t->OnTimeOutEvents.AddListener([t] { t->SetKey("Starter_timeout"); });
        Step();
        return t;
    }
};
}  // namespace

TEST_F(TimerScene, ContinuesFromTheStoredMomentAndShowsTheTimeLeft) {
    PrefStore::SetString("OfferTimer", Clock::Format(Clock::Now().AddSeconds(25 * 3600 + 3 * 60 + 4)));
    RealTimeTimer* t = Make(48);
    EXPECT_EQ(t->showedTimer->text, "1 : 03 : 04");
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
    RealTimeTimer* t = Make(2);
    auto stored = Clock::Parse(PrefStore::GetString("OfferTimer"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->SecondsSince(Clock::Now()), 2 * 3600);
    EXPECT_EQ(t->showedTimer->text, "2 : 00 : 00");
    EXPECT_GE(Log::CountContaining("OfferTimer"), 1);
}
