/*
 * Plays the daily reward panel over a simulated clock and checks which slot is current, what a
 * claim pays and what is saved. StartAt sets the time, replaces the panel and runs a frame, as if
 * the scene started at that moment; Claim then collects and waits out the animation. Between
 * starts the streak lives in two saved keys: loginDay, the date as text, and loginDayCouter, the
 * slot that comes next, counted from 1. The wallet lasts through a test, so its coins add up over
 * the claims.
 */
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "goals/DailyRewardContainer.h"
#include "goals/DailyRewardsPanel.h"
#include "shell/Bonus.h"
#include "shell/ShellScene.h"
#include "shell/Wallet.h"

namespace {
using State = DailyRewardContainer::State;

// Three bonuses make a row of three slots, enough to show claimed, current and waiting side by
// side and to wrap after the third claim.
struct DailyRewardsTest : ShellScene {
    void SetUp() override {
        ShellScene::SetUp();
        for (int i = 0; i < 3; ++i) {
            auto b = std::make_unique<Bonus>();
            b->bonusName = "Coins";
            b->bonusValue = 10.f * (i + 1);  // day n pays 10 n coins
            bonuses.push_back(std::move(b));
        }
        wallet = GameObject::Create("Wallet")->AddComponent<Wallet>();
    }
    // Local time in 2026. The result is dereferenced without a check, so the arguments have to
    // name a real date and time.
    static DateTime At(int month, int day, int hour, int minute = 0) {
        return *DateTime::FromLocal(2026, month, day, hour, minute);
    }
    // The scene that holds the panel starting at `when`; its panel is kept for claims.
    DailyRewardsPanel* StartAt(DateTime when) {
        // The clock is set before the panel exists, because the panel decides as it starts whether
        // to show and which slot is current.
        Clock::SetSimulated(when);
        if (panel) GameObject::Destroy(&panel->gameObject);
        GameObject* host = GameObject::Create("DailyRewards");
        // Inactive until Bind has handed over the parts, so the panel does not start without them.
        host->SetActive(false);
        auto* p = host->AddComponent<DailyRewardsPanel>();
        GameObject* root = GameObject::Create("Panel", &host->transform);
        DailyRewardsPanel::Parts parts;
        parts.panel = root;
        parts.background = root->AddComponent<Image>();
        parts.card = GameObject::Create("Content", &root->transform);
        root->SetActive(false);
        // Shorter than the 1.5 seconds stepped after a claim, so the animation is over when the
        // tests look.
        p->animationLength = 1;
        for (auto& b : bonuses) {
            auto* slot = GameObject::Create("Slot", &root->transform)->AddComponent<DailyRewardContainer>();
            slot->bonus = b.get();
            parts.bonuses.push_back(slot);
        }
        GameObject* anim = GameObject::Create("RewardAnimation", &root->transform);
        parts.animator = anim;
        parts.animateWinnerHolder = GameObject::Create("Picture", &anim->transform)->AddComponent<Image>();
        parts.animateText = GameObject::Create("Text", &anim->transform)->AddComponent<Text>();
        anim->SetActive(false);
        p->Bind(parts);
        host->SetActive(true);
        Step();
        panel = p;
        return p;
    }
    bool Shown() const { return panel->panel->activeSelf(); }
    std::vector<State> States() const {
        std::vector<State> s;
        for (auto& slot : panel->bonuses) s.push_back(slot->state());
        return s;
    }
    // The frames are part of the claim: the tests expect the panel to be hidden once they have
    // run.
    void Claim() {
        panel->ClaimReward();
        StepSeconds(1.5f);
    }

    std::vector<std::unique_ptr<Bonus>> bonuses;
    Wallet* wallet = nullptr;
    DailyRewardsPanel* panel = nullptr;
};
}  // namespace

// On day 1 without a saved date, the start just records the login and sets the counter to 1. From
// 18:00 to 07:00 is 13 hours, yet the date has changed, so slot one is offered.
TEST_F(DailyRewardsTest, ANewPlayerSeesThePanelFromTheNextCalendarDay) {
    PrefStore::SetInt("Day", 1);
    StartAt(At(3, 10, 18));
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(PrefStore::HasKey("loginDay"));
    EXPECT_EQ(PrefStore::GetInt("loginDayCouter", 0), 1);
    StartAt(At(3, 11, 7));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(States(), (std::vector<State>{State::Current, State::Waiting, State::Waiting}));
}

TEST_F(DailyRewardsTest, APlayerPastDayOneWithoutADateSeesDayOneAtOnce) {
    PrefStore::SetInt("Day", 4);
    StartAt(At(3, 10, 18));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(States()[0], State::Current);
}

// Claims at the given moments, then a start at `back`: which slot is current then (0 = no panel).
TEST_F(DailyRewardsTest, TheStreakFollowsCalendarDatesNotHours) {
    struct Case {
        const char* why;
        std::vector<DateTime> claims;
        DateTime back;
        int current;
    };
    const Case cases[] = {
        {"the next calendar day continues", {At(3, 10, 9)}, At(3, 11, 8), 2},
        {"36 hours later is still the next day", {At(3, 10, 9)}, At(3, 11, 21), 2},
        {"a minute after midnight is the next day", {At(3, 10, 23, 59)}, At(3, 11, 0, 1), 2},
        {"the same day shows nothing", {At(3, 10, 9)}, At(3, 10, 23), 0},
        {"a two-day gap resets", {At(3, 10, 9), At(3, 11, 9)}, At(3, 13, 8), 1},
        {"after the last slot the row wraps", {At(3, 10, 9), At(3, 11, 9), At(3, 12, 9)}, At(3, 13, 9), 1},
        {"a device date set back shows nothing", {At(3, 10, 9)}, At(3, 8, 9), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case needs its own streak, so the keys of the one before are removed. Day 5 without
        // a date then makes the first claim possible at once.
        PrefStore::DeleteAll();
        PrefStore::SetInt("Day", 5);
        for (DateTime when : c.claims) {
            StartAt(when);
            ASSERT_TRUE(Shown());
            Claim();
            EXPECT_FALSE(Shown());
        }
        StartAt(c.back);
        EXPECT_EQ(Shown(), c.current != 0);
        if (c.current == 0) continue;
        // current counts from 1 and i from 0: with current at 2, slot 0 is claimed, slot 1 is
        // current and slot 2 waits.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(States()[i], i < c.current - 1    ? State::Claimed
                                   : i == c.current - 1 ? State::Current
                                                        : State::Waiting)
                << "slot " << i;
    }
}

// A player whose phone ran days ahead claimed there; once the clock is put right that claim is
// today's: no second payment today, and the streak starts again from tomorrow, not from the future date.
TEST_F(DailyRewardsTest, AClaimDatedAheadOfTheClockCountsAsTodays) {
    // The coins trace the path. 10 March pays 10, the jump to the 20th breaks the streak and slot
    // one pays 10 again, making 20. Back on the 11th the stored date moves to that day with the
    // counter at 1, so the 12th pays slot one once more: 30.
    PrefStore::SetInt("Day", 5);
    StartAt(At(3, 10, 9));
    Claim();
    StartAt(At(3, 20, 9));  // the clock set ahead
    ASSERT_TRUE(Shown());
    Claim();
    ASSERT_EQ(wallet->coins, 20);

    StartAt(At(3, 11, 9));  // and back
    EXPECT_FALSE(Shown());
    EXPECT_EQ(wallet->coins, 20);
    EXPECT_EQ(PrefStore::GetString("loginDay").substr(0, 10), "2026-03-11");
    EXPECT_EQ(PrefStore::GetInt("loginDayCouter", 0), 1);
    StartAt(At(3, 11, 20));
    EXPECT_FALSE(Shown());

    StartAt(At(3, 12, 9));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(States(), (std::vector<State>{State::Current, State::Waiting, State::Waiting}));
    Claim();
    EXPECT_EQ(wallet->coins, 30);
}

TEST_F(DailyRewardsTest, AClaimPaysItsSlotOnceAndStoresTheDateWithItsOffset) {
    PrefStore::SetInt("Day", 5);
    StartAt(At(3, 10, 9));
    // The second call comes before a frame has run, so a repeat has to be refused at once and not
    // just when the panel closes.
    panel->ClaimReward();
    panel->ClaimReward();  // a double tap
    StepSeconds(1.5f);
    EXPECT_EQ(wallet->coins, 10);
    EXPECT_EQ(PrefStore::GetInt("loginDayCouter", 0), 2);
    const std::string stored = PrefStore::GetString("loginDay");
    // The date is stored as midnight and not as the 9:00 of the claim. Its 19 characters and 7 for
    // the offset make 26.
    EXPECT_EQ(stored.substr(0, 19), "2026-03-10 00:00:00");
    EXPECT_EQ(stored.size(), 26u) << stored << ": the zone offset follows the date";
    StartAt(At(3, 11, 9));
    panel->ClaimReward();
    StepSeconds(1.5f);
    // 10 from slot one and 20 from slot two, since the streak went on.
    EXPECT_EQ(wallet->coins, 30);
}

TEST_F(DailyRewardsTest, OldDatesWithoutAnOffsetReadAsBeforeAndADamagedOneRestartsTheStreak) {
    PrefStore::SetInt("Day", 5);
    PrefStore::SetInt("loginDayCouter", 3);
    PrefStore::SetString("loginDay", "2026-03-10 00:00:00");
    StartAt(At(3, 11, 9));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(States()[2], State::Current);

    // The counter is put at 3 again, so slot one becoming current can come only from the
    // unreadable date.
    PrefStore::SetInt("loginDayCouter", 3);
    PrefStore::SetString("loginDay", "yesterday");
    StartAt(At(3, 11, 10));
    EXPECT_TRUE(Shown()) << "a damaged date never locks the panel away";
    EXPECT_EQ(States()[0], State::Current);
}

// The night the clocks go back lasts 25 hours; the streak still continues.
TEST_F(DailyRewardsTest, AClockChangeNightDoesNotBreakTheStreak) {
    // setenv may invalidate what getenv returned, so the value is copied first. The pointer serves
    // later just to tell a TZ that was set from one that was not.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/London", 1);
    tzset();
    PrefStore::SetInt("Day", 5);
    StartAt(At(10, 24, 23, 30));  // 25 October 2026 is the night of the change
    Claim();
    // The wall clock moves on by 24 h 20 min and the repeated hour adds one more. That is over a
    // day in elapsed time, so the streak has to compare dates.
    StartAt(At(10, 25, 23, 50));  // 25 h 20 min later, the next calendar day
    EXPECT_TRUE(Shown());
    EXPECT_EQ(States()[1], State::Current);
    // The zone applies to the whole process, so it is put back for the tests that follow, or
    // removed if it was not set before.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
