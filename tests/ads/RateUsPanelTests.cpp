/*
 * Tests when the rating prompt appears and how each answer affects later asks. The fixture holds a
 * hidden panel and a simulated clock; tests set the day in the preferences, count wins and move
 * the clock on, then check the panel's active state. Wins, answers and the rated mark carry over
 * between calls within a test, so the order of steps matters.
 */
#include "AdsScene.h"
#include "ads/RateUsPanel.h"
#include "ads/ReviewPrompt.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"

namespace {
struct RateUsPanelTest : AdsScene {
    void SetUp() override {
        AdsScene::SetUp();
        // Fixes the time, so the gap between asks depends on AdvanceBy and not on when the tests
        // run.
        Clock::SetSimulated(*DateTime::FromLocal(2026, 12, 24, 10));
        GameObject* g = GameObject::Create("RateUsPanel");
        panel = g->AddComponent<RateUsPanel>();
        g->SetActive(false);
    }
    bool Shown() const { return panel->gameObject.activeSelf(); }
    RateUsPanel* panel = nullptr;
};
}  // namespace

TEST_F(RateUsPanelTest, ShowsAfterTheThirdWinFromDayFive) {
    struct Win {
        int day;
        bool shows;
        const char* why;
    };
    // The rows are one continuous run and cannot be reordered: the wins on days 3 and 4 add
    // nothing, and those on days 5, 5 and 6 make three.
    const Win wins[] = {
        {3, false, "before day 5 wins do not count"},
        {4, false, "still before day 5"},
        {5, false, "first counted win"},
        {5, false, "second"},
        {6, true, "the third win from day 5"},
    };
    for (const Win& w : wins) {
        SCOPED_TRACE(w.why);
        PrefStore::SetInt("Day", w.day);
        EXPECT_EQ(panel->LevelWon(), w.shows);
        EXPECT_EQ(Shown(), w.shows);
    }
}

// A player who wins every level, day after day, answering each ask the same way.
struct AskCase {
    const char* answer;
    int asksInThirtyDays;
    const char* why;
};
class RateUsAnswers : public RateUsPanelTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(RateUsAnswers, AsksAtMostThreeTimesAndHonoursTheAnswer) {
    const AskCase& c = GetParam();
    int asks = 0;
    // Thirty days, all past day 5, leave room for a fourth weekly ask, so a count of three shows a
    // real limit.
    for (int day = 12; day < 42; ++day) {
        PrefStore::SetInt("Day", day);
        for (int level = 0; level < 3; ++level) {
            bool done = false;
            // Comes before CountWin, so the ask works from the wins stored in earlier rounds.
            const bool shown = panel->AskThen([&done] { done = true; });
            panel->CountWin();
            if (!shown) {
                EXPECT_TRUE(done) << "a prompt that does not show lets the player go on at once";
                continue;
            }
            ++asks;
            EXPECT_FALSE(done) << "the player goes on once the prompt is answered";
            const std::string answer = c.answer;
            if (answer == "later") panel->OnClickLater();
            if (answer == "never") panel->OnClickNoThanks();
            if (answer == "rate") {
                panel->OnClickRateUs();
                // The review flow needs frames to finish, whereas the other two answers call back
                // at once.
                Step(3);
            }
            EXPECT_TRUE(done);
            EXPECT_FALSE(Shown());
        }
        // Moves the clock in step with the Day preference; the week between asks is measured on
        // the clock.
        Clock::AdvanceBy(24, 0, 0);
    }
    EXPECT_EQ(asks, c.asksInThirtyDays) << c.why;
}

// The answer doubles as the test name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, RateUsAnswers,
                         ::testing::Values(AskCase{"later", 3, "a week apart, then never a fourth time"},
                                           AskCase{"never", 1, "\"No thanks\" ends it"},
                                           AskCase{"rate", 1, "rated once, never asked again"}),
                         [](const auto& info) { return std::string(info.param.answer); });

TEST_F(RateUsPanelTest, RatingRunsTheReviewFlowOnceAndThePanelNeverShowsAgain) {
    panel->Show();
    ASSERT_TRUE(Shown());
    // The review info is requested while the panel is merely open, ahead of the tap that uses it.
    Step(2);
    EXPECT_TRUE(panel->reviewInfoRequested);
    panel->OnClickRateUs();
    panel->OnClickRateUs();  // a double tap rates once
    Step(3);
    EXPECT_EQ(ReviewPrompt::launches(), 1);
    EXPECT_EQ(PrefStore::GetInt("game_rated", 0), 1);
    EXPECT_FALSE(Shown());
    panel->Show();
    EXPECT_FALSE(Shown()) << "a rated game is never asked again";
    // Day and wins are put past their thresholds, so neither can be what keeps the prompt away.
    PrefStore::SetInt("Day", 9);
    PrefStore::SetInt("RateUsWins", 10);
    Clock::AdvanceBy(48, 0, 0);
    EXPECT_FALSE(panel->LevelWon());
}
