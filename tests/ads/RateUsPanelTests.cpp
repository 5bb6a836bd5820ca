#include "AdsScene.h"
#include "ads/RateUsPanel.h"
#include "ads/ReviewPrompt.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"

namespace {
struct RateUsPanelTest : AdsScene {
    void SetUp() override {
        AdsScene::SetUp();
        Clock::SetSimulated(*DateTime::FromLocal(2026, 12, 24, 10));
        GameObject* g = GameObject::Create("RateUsPanel");
        panel = g->AddComponent<RateUsPanel>();
        g->SetActive(false);
    }
    bool Shown() const { return panel->gameObject.activeSelf(); }
    RateUsPanel* panel = nullptr;
};
}  // namespace

TEST_F(RateUsPanelTest, ShowsAfterTheThirdWinFromDayFiveAtMostOnceADay) {
    struct Win {
        int day;
        bool shows;
        const char* why;
    };
    const Win wins[] = {
        {3, false, "before day 5 wins do not count"},
        {4, false, "still before day 5"},
        {5, false, "first counted win"},
        {5, false, "second"},
        {6, true, "the third win from day 5"},
        {6, false, "not twice on one day"},
    };
    for (const Win& w : wins) {
        SCOPED_TRACE(w.why);
        PrefStore::SetInt("Day", w.day);
        EXPECT_EQ(panel->LevelWon(), w.shows);
        EXPECT_EQ(Shown(), w.shows);
        if (Shown()) panel->OnClickLater();
    }
    Clock::AdvanceBy(24, 0, 0);
    EXPECT_TRUE(panel->LevelWon()) << "the next day, after another win";
}

TEST_F(RateUsPanelTest, RatingRunsTheReviewFlowOnceAndThePanelNeverShowsAgain) {
    panel->Show();
    ASSERT_TRUE(Shown());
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
    PrefStore::SetInt("Day", 9);
    PrefStore::SetInt("RateUsWins", 10);
    Clock::AdvanceBy(48, 0, 0);
    EXPECT_FALSE(panel->LevelWon());
}
