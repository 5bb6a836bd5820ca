/*
 * Plays whole cafe days in a built scene and checks the clock, guests, orders, payments, closing
 * accounts and morning screen. A test writes its starting state to PrefStore, calls Build, usually
 * opens the day, and then steps simulated time or waits with StepUntil for a condition. Results
 * are read from the widgets the player sees and from the saved values. Tests that run several
 * cases build a new scene for each and call Engine::Reset after it, so settings belong before
 * Build and changes to live objects after it.
 */
#include <algorithm>
#include <functional>

#include "cafe/CafeRules.h"
#include "cafe/CafeScene.h"
#include "cafe/CookingTimer.h"
#include "cafe/MoneyFlowEffect.h"
#include "engine/automation/Automation.h"
#include "engine/platform/Clock.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "shell/PlayerLevel.h"
#include "shell/PlayerLevelPanel.h"
#include "townsfolk/ClientsAffection.h"

namespace {
// Adds nothing to CafeScene; it gives these tests a suite name of their own.
class CafeDay : public CafeScene {};

// Shares its name with the Clock class. Clock::SetSimulated further down still finds the class,
// because a name before :: is looked up among types and namespaces only.
std::string Clock() { return MergeGameManager::Instance->dayClock->text; }

// The two colour tests exclude each other, red needing a green part below 0.45 and green one above
// it. White passes neither.
bool IsLossRed(Color c) { return c.r > 0.7f && c.g < 0.45f && c.b < 0.45f; }
bool IsGainGreen(Color c) { return c.g > 0.45f && c.g > c.r + 0.2f && c.g > c.b + 0.2f; }

// Rectangle of a UI element in its parent's units, at rest (unscaled).
struct Box {
    // Left, bottom, right and top, with y growing upwards.
    float l, b, r, t;
};
// The local rectangle is relative to the element's own origin, so its position is added: a
// rectangle from (-150, -60) to (150, 60) at (0, 500) becomes -150, 440, 150, 560.
Box InParent(const Transform& t) {
    Rect r = t.LocalRect();
    Vector3 p = t.localPosition;
    return {p.x + r.x, p.y + r.y, p.x + r.x + r.width, p.y + r.y + r.height};
}
// The comparisons are strict, so boxes that only share an edge do not overlap.
bool Overlap(const Box& a, const Box& b) { return a.l < b.r && b.l < a.r && a.b < b.t && b.b < a.t; }

void ServeAll(Client* client);

TEST_F(CafeDay, ClockTicksAndAddedTime) {
    struct Case {
        int added;
        float at;
        const char* shown;
    };
    // Twelve ticks reach 10 : 05 (9 : 50 goes straight to 10 : 00).
    constexpr Case kCases[] = {{0, 5.05f, "10 : 05 am"}, {15, 5.05f, "9 : 45 am"}, {15, 7.0f, "10 : 05 am"}};
    // The rows fit a day of 50 s plus the added time, split into 120 ticks. With nothing added a
    // tick lasts about 0.42 s, and 5.05 s hold twelve. With 15 s added it lasts about 0.54 s, so
    // 5.05 s hold nine (9 : 45) and 7 s hold twelve.
    for (const Case& c : kCases) {
        PrefStore::SetInt("AdditionalCafeTime", c.added);
        Build();
        OpenDay();
        StepSeconds(c.at);
        EXPECT_EQ(Clock(), c.shown) << c.added << " s added, at " << c.at;
        Engine::Reset();
    }
}

TEST_F(CafeDay, ADialogOnScreenWhenATickBeginsCostsTheWholeTick) {
    Build();
    OpenDay();
    day->dialogActive = true;  // held while the second tick begins
    StepSeconds(0.5f);
    // Cleared partway through the second tick, which runs from about 0.42 to 0.83 s. That tick is
    // lost all the same, because what counts is the flag at its beginning.
    day->dialogActive = false;
    StepSeconds(0.8f);  // 1.3 s in: three ticks have passed, two counted
    EXPECT_EQ(Clock(), "9 : 10 am");
}

TEST_F(CafeDay, TheDayEndsAtTenToEightWithTheDialEmpty) {
    Build();
    int finished = 0;
    Connection onFinishDay = MergeGameManager::FinishDay.Add([&] { ++finished; });
    OpenDay();
    // Half a second short of the 50 s day, so nothing may have finished; the next 1.5 s carry it
    // past the end.
    StepSeconds(49.5f);
    EXPECT_EQ(finished, 0);
    StepSeconds(1.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Clock(), "7 : 50 pm");
    EXPECT_FLOAT_EQ(day->sunTimer->fillAmount, 0);
    // The skip used by other tests here is also registered as a call for automation.
    EXPECT_TRUE(Automation::HasCall("MergeGameManager.DebugSkipDay"));
}

// The debug skip closes the day as its clock running out would, whenever it comes.
TEST_F(CafeDay, ASkippedDayEndsWithTheAccountsAndTheNextDayCanStart) {
    struct Case {
        const char* when;
        bool opened;
    };
    for (const Case c : {Case{"in the morning", false}, Case{"while a client waits", true}}) {
        SCOPED_TRACE(c.when);
        PrefStore::SetInt("Day", 3);
        PrefStore::SetInt("Coins", 50);
        Build();
        if (c.opened) {
            OpenDay();
            StepSeconds(3);
        }
        day->DebugSkipDay();
        EXPECT_EQ(Clock(), "7 : 50 pm");
        EXPECT_FLOAT_EQ(day->sunTimer->fillAmount, 0);
        // Up to 75 s, since a guest who is already waiting has to leave before the accounts
        // appear.
        ASSERT_TRUE(StepUntil([&] { return day->levelFinishPanel->activeSelf(); }, 75));
        EXPECT_EQ(day->salesText->text, "0$") << "nothing was sold";
        EXPECT_EQ(PrefStore::GetInt("Day", 0), 4);
        // The default is 1, so reading 0 proves that the value was written and is not merely
        // missing.
        EXPECT_EQ(PrefStore::GetInt("MahjongCompleted", 1), 0);
        if (!c.opened) {
            GameObject* morning = Named("MorningScreen");
            ASSERT_NE(morning, nullptr);
            EXPECT_FALSE(morning->GetComponent<CanvasGroup>()->blocksRaycasts) << "the morning has gone";
        }
        EXPECT_TRUE(day->levelFinishButton->gameObject.activeInHierarchy());
        EXPECT_TRUE(day->levelFinishButton->IsInteractable());
        Engine::Reset();
    }
}

// The evening's album comes out only for a new heart; otherwise the accounts follow at once.
TEST_F(CafeDay, TheEveningAlbumOpensOnlyForANewHeart) {
    for (bool heart : {false, true}) {
        SCOPED_TRACE(heart);
        PrefStore::SetInt("Day", 3);
        Build();
        StepSeconds(2);  // the album has taken its baseline
        const std::string who = "ClientAtlas_3";
        ClientsAffection* records = ClientsAffection::Instance;
        ASSERT_FALSE(records->GetClientTalkable(who));
        // A heart is 100 points, and the remainder is the progress inside the current one: at 230
        // points it is 30, and 70 more complete the heart.
        const int inHeart = records->GetClientAffection(who) % 100;
        // Below 99, so the single point added in the other case cannot complete a heart by
        // accident.
        ASSERT_LT(inHeart, 99);
        records->AddClientAffection(who, heart ? 100 - inHeart : 1, false);
        GameObject* host = Named("ClientsPanel");
        ClientsPanel* album = host ? host->GetComponent<ClientsPanel>() : nullptr;
        ASSERT_NE(album, nullptr);
        day->DebugSkipDay();
        bool opened = false;
        ASSERT_TRUE(SceneHelpers::StepUntil(
            [&] {
                // Remembers any display, because the album may already be closed again when the
                // accounts show.
                opened = opened || album->IsDisplaying();
                // The waiting condition also plays the user's part: once the album has finished
                // displaying it is closed, so that the evening can go on.
                if (album->IsOpen() && !album->IsDisplaying()) album->DeactivateAchievementsPanel();
                return day->levelFinishPanel->activeSelf();
            },
            75, Time::fixedDeltaTime));
        EXPECT_EQ(opened, heart);
        Engine::Reset();
        // Removes the saved records, so the second case does not start from the affection given in
        // the first.
        std::filesystem::remove_all(folder / "Resources");
    }
}

// In the first days one of the day's first guests is a townsperson never met, the opening screen says
// so, and it names what the market offers from the player's level on.
TEST_F(CafeDay, TheFirstDaysBringANewFaceAndTheMorningSaysWhatIsNew) {
    struct Case {
        int day, level;
        bool newcomer;
        const char* market;
    };
    constexpr Case kCases[] = {{3, 2, true, "Cheese"}, {9, 1, true, nullptr}, {11, 1, false, nullptr}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.day);
        PrefStore::SetInt("Day", c.day);
        PrefStore::SetInt("Level", c.level);
        PrefStore::SetInt("TutorMarketComplete", 1);
        Build();
        // The index of the first townsperson with no affection at all, or -1 when everyone has
        // been met.
        const int unmet = [&] {
            for (int k = 0; k < sm->GetClientSpriteCount(); ++k)
                if (ClientsAffection::Instance->GetClientAffection(sm->GetClientSprite(k)->name) == 0) return k;
            return -1;
        }();
        ASSERT_GE(unmet, 0);
        // `numb` holds the day's guests as sprite indices in order of arrival. This is the
        // person's place in that queue, or the queue's length if they are not in it.
        const auto first = std::find(client->numb.begin(), client->numb.end(), unmet) - client->numb.begin();
        if (c.newcomer) {
            // Places count from 0, so this means one of the first three guests.
            EXPECT_LE(first, 2);
        }
        GameObject* news = Search(*Named("MorningScreen"), "News");
        ASSERT_NE(news, nullptr);
        const std::string line = news->GetComponent<Text>()->text;
        EXPECT_EQ(line.find("a new face") != std::string::npos, c.newcomer) << line;
        // A null market entry leaves the offer unchecked; it does not demand that the line be free
        // of one.
        if (c.market) {
            EXPECT_NE(line.find(c.market), std::string::npos) << line;
        }
        Engine::Reset();
    }
}

TEST_F(CafeDay, ADayWithNoSales) {
    PrefStore::SetInt("Day", 3);  // an evening without a special visitor
    Build();
    OpenDay();
    day->DebugSkipDay();
    // The first visitor is not served: they leave when their patience runs out and the spot closes.
    ASSERT_TRUE(StepUntil([&] { return day->levelFinishPanel->activeSelf(); }, 75));
    EXPECT_EQ(day->salesText->text, "0$");
    EXPECT_EQ(day->tipsText->text, "0$");
    // The rent is due even without sales: 0 + 0 - 10 gives the income of -10.
    EXPECT_EQ(day->rentText->text, "-10$");
    EXPECT_EQ(day->incomeText->text, "-10$");
    EXPECT_TRUE(IsLossRed(day->incomeText->color));
    StepSeconds(1);
    // The balance may go below zero; the rent is not cut to what the wallet holds.
    EXPECT_EQ(Coins(), -10);
    EXPECT_EQ(PrefStore::GetInt("Day", 0), 4);
    EXPECT_EQ(PrefStore::GetInt("MahjongCompleted", 1), 0);
}

TEST_F(CafeDay, TheIncomeIsRedOnlyBelowZero) {
    struct Case {
        int takings;
        const char* income;
        bool loss;
    };
    constexpr Case kCases[] = {{0, "-10$", true}, {9, "-1$", true}, {10, "0$", false}, {25, "15$", false}};
    for (const Case& c : kCases) {
        PrefStore::SetInt("Day", 3);
        Build();
        OpenDay();
        // Booked straight into the wallet as the day's takings, so the income is this amount less
        // the rent of 10: 9 gives -1, 10 gives 0 and 25 gives 15.
        Wallet::Instance->ChangeCoin(c.takings, true);
        day->DebugSkipDay();
        ASSERT_TRUE(StepUntil([&] { return day->levelFinishPanel->activeSelf(); }, 75)) << c.takings;
        EXPECT_EQ(day->incomeText->text, c.income);
        EXPECT_EQ(IsLossRed(day->incomeText->color), c.loss) << c.takings;
        // Breaking even counts as a gain: an income of exactly 0 is already green.
        EXPECT_EQ(IsGainGreen(day->incomeText->color), !c.loss) << c.takings;
        Engine::Reset();
    }
}

TEST_F(CafeDay, ATripledDayShowsItsIncomeInTheHighlight) {
    PrefStore::SetInt("Day", 3);
    Build();
    OpenDay();
    Wallet::Instance->ChangeCoin(40, true);
    day->DebugSkipDay();
    ASSERT_TRUE(StepUntil([&] { return day->levelFinishPanel->activeSelf(); }, 75));
    EXPECT_EQ(day->incomeText->text, "30$");
    day->AddAdIncomeBonus();
    EXPECT_EQ(day->incomeText->text, "90$");
    StepSeconds(1);
    // The bonus adds twice the income on top, 60 for an income of 30, so the balance ends at 90,
    // the same as the income shown.
    EXPECT_EQ(Coins(), 40 - 10 + 60);
}

TEST_F(CafeDay, TheMoodBarIsFullAgainWhenTheNextClientArrives) {
    PrefStore::SetInt("Day", 3);
    Build();
    OpenDay();
    // Far enough down for the bar's colour and the face to have changed.
    ASSERT_TRUE(StepUntil([&] { return client->moodProcent->text == "55%"; }, 60));
    // Makes sure the face really has changed; otherwise the comparison with the first face at the
    // end would prove nothing.
    ASSERT_NE(client->moodPicture->sprite, sm->GetClientMoodSprite(0));
    ServeAll(client);
    // Waits for the animation flag to fall and only then to rise, so an animation still running
    // for the served guest is not taken for the next one's arrival.
    ASSERT_TRUE(StepUntil([&] { return !client->animating; }, 3));
    ASSERT_TRUE(StepUntil([&] { return client->animating; }, 10));
    EXPECT_EQ(client->moodProcent->text, "100%");
    EXPECT_FLOAT_EQ(client->moodProgress->fillAmount, 1);
    EXPECT_EQ(client->moodProgress->color, client->progressColor[0]);
    EXPECT_EQ(client->moodPicture->sprite, sm->GetClientMoodSprite(0));
}

// Between two guests the counter is empty: no mood bar of the one who left, served or not.
TEST_F(CafeDay, TheMoodBarGoesWithTheGuestWhoLeaves) {
    for (bool served : {true, false}) {
        PrefStore::SetInt("Day", 3);
        Build();
        // Set after Build, which makes the client, and before the day opens and the first guest
        // starts waiting.
        client->clientWaitTime = 20;  // the unserved guest gives up well before closing time
        OpenDay();
        ASSERT_TRUE(StepUntil([&] { return client->moodProcent->text == "34%"; }, 60)) << served;
        if (served) ServeAll(client);
        // The closing bubble marks the end of the visit in both cases, whether the guest was
        // served or lost patience.
        ASSERT_TRUE(StepUntil([&] { return !client->bubble->activeSelf(); }, 40)) << served;
        Step();
        EXPECT_FALSE(client->moodPanel->activeSelf()) << served;
        // Paid or not, the guest has walked off before the next one comes.
        StepSeconds(1.4f);
        EXPECT_FALSE(client->moodPanel->activeSelf()) << served;
        EXPECT_FALSE(client->clientImage->gameObject.activeSelf()) << served;
        // The next guest brings a full bar of their own.
        ASSERT_TRUE(StepUntil([&] { return client->moodPanel->activeSelf(); }, 10)) << served;
        EXPECT_EQ(client->moodProcent->text, "100%") << served;
        Engine::Reset();
    }
}

// The opening screen greets by the device's time of day, not always with a morning, and an evening has no sun.
TEST_F(CafeDay, TheOpeningScreenGreetsByTheDevicesTimeOfDay) {
    struct Case {
        int hour;
        const char* greeting;
        const char* sky;
    };
    constexpr Case kCases[] = {{7, "Good morning!", "BannerSun"},    {11, "Good morning!", "BannerSun"},
                               {12, "Good afternoon!", "BannerSun"}, {17, "Good afternoon!", "BannerSun"},
                               {19, "Good evening!", "BannerMoon"},  {2, "Good evening!", "BannerMoon"}};
    for (const Case& c : kCases) {
        // Must come before Build, as the greeting is chosen while the scene is made. The times are
        // half past the hour, so the rows for 11 and 12 sit on either side of noon, and 2 shows
        // that the small hours still count as evening.
        Clock::SetSimulated(*DateTime::FromLocal(2027, 1, 4, c.hour, 30));
        Build();
        GameObject* greeting = Named("MorningScreen") ? Search(*Named("MorningScreen"), "Greeting") : nullptr;
        ASSERT_NE(greeting, nullptr);
        EXPECT_EQ(greeting->GetComponent<Text>()->text, c.greeting) << c.hour;
        const Image* sky = Search(*Named("MorningScreen"), "Sun")->GetComponent<Image>();
        ASSERT_NE(sky->sprite, nullptr) << c.hour;
        EXPECT_EQ(sky->sprite->name, c.sky) << c.hour;
        Engine::Reset();
    }
    // The simulated time belongs to the Clock class and not to the scene, so Engine::Reset is not
    // relied on to end it.
    Clock::UseSystemClock();
}

// A control's footprint in its parent's units: itself and everything it shows around it (a count
// badge, the casket's dots), glows and a tap's tooltip left out.
Box Footprint(const Transform& t) {
    Box box = InParent(t);
    for (int k = 0; k < t.childCount(); ++k) {
        const Transform& c = *t.GetChild(k);
        // An inactive or excluded child is skipped together with everything below it.
        if (!c.gameObject.activeSelf() || c.gameObject.name == "Glow" || c.gameObject.name == "Ready" ||
            c.gameObject.name == "Tooltip")
            continue;
        // The recursion returns the child's box in the units of `t`, so the position of `t` is
        // added to bring it into the parent's units. A badge from 60 to 90 inside a control at x
        // 100 widens the box to 190. Scale is not taken into account.
        Box inner = Footprint(c);
        const Vector3 p = t.localPosition;
        box = {std::min(box.l, p.x + inner.l), std::min(box.b, p.y + inner.b), std::max(box.r, p.x + inner.r),
               std::max(box.t, p.y + inner.t)};
    }
    return box;
}

// Every control of the opening screen on a day that shows them all stands clear of the others and
// inside the screen, with the map unlocked and the video offer ready.
TEST_F(CafeDay, TheOpeningScreensControlsNeitherOverlapNorLeaveTheScreen) {
    PrefStore::SetInt("Day", 6);
    PrefStore::SetInt("TutorMarketComplete", 1);
    Build();
    GameObject* morning = Named("MorningScreen");
    ASSERT_NE(morning, nullptr);
    const char* names[] = {"StartFrame",       "ClientsButton", "MarketButton", "AchievementsButton", "MapButton",
                           "HeartsGainButton", "RewardCasket",  "ShopButton",   "Greeting",           "Subtitle"};
    std::vector<std::pair<std::string, Box>> boxes;
    for (const char* name : names) {
        Transform* t = morning->transform.Find(name);
        ASSERT_NE(t, nullptr) << name;
        // Shown by force, so a control that this day's state would hide still takes part in the
        // comparison.
        t->gameObject.SetActive(true);
        boxes.emplace_back(name, Footprint(*t));
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i].second;
        // The screen is 1080 by 1920 with the origin at its centre, hence the limits of 540 and
        // 960.
        EXPECT_TRUE(a.l >= -540 && a.r <= 540 && a.b >= -960 && a.t <= 960) << boxes[i].first;
        // Starting at i + 1 compares each pair once and never a box with itself.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(Overlap(a, boxes[j].second)) << boxes[i].first << " / " << boxes[j].first;
    }
}

// A panel opened from the opening screen is drawn over all of its controls.
TEST_F(CafeDay, PanelsOpenedInTheMorningAreDrawnOverItsControls) {
    PrefStore::SetInt("Day", 6);
    Build();
    GameObject* morning = Named("MorningScreen");
    ASSERT_NE(morning, nullptr);
    Transform* overlay = morning->transform.parent();
    for (const char* panel : {"AchievementsPanel", "CafeMap", "ClientsPanel", "CasketRoulette", "DailyRewards",
                              "PausePanel", "MarketPanel", "PremiumShop"}) {
        Transform* t = overlay->Find(panel);
        ASSERT_NE(t, nullptr) << panel;
        // Siblings are drawn in index order, so a higher index lies on top.
        EXPECT_GT(t->GetSiblingIndex(), morning->transform.GetSiblingIndex()) << panel;
    }
}

TEST_F(CafeDay, OrderIconsKeepToTheirOwnSlotsInsideTheBubble) {
    PrefStore::SetInt("Day", 8);
    Build();
    OpenDay();
    ASSERT_TRUE(StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5));
    // The bubble's content area around its centre: x 40-320, y 40-200 of 360x300, y up.
    const Box content{-140, -50, 140, 110};
    Transform& row = *client->orderObject->transform.parent();
    for (int n = 1; n <= 3; ++n) {
        bool seen = false;
        // The number of meals is drawn at random, so orders are drawn again, up to 60 times, until
        // one has exactly n.
        for (int attempt = 0; attempt < 60 && !seen; ++attempt) {
            client->StartChoiseMeal(false);
            Step(3);
            seen = static_cast<int>(client->orderIcon.size()) == n;
        }
        ASSERT_TRUE(seen) << n << " meals";
        LayoutGroup::LayoutAll();  // the input system runs it each frame in the game
        // Every topping a meal could show, so the worst case is checked.
        std::vector<Box> slots;
        for (GameObject* icon : client->orderIcon) {
            const Box slot = InParent(icon->transform);
            // Slots are measured in the units of the row that holds them, and the bubble's limits
            // in those of the bubble, so the row's position is added before the two are compared.
            const float dx = row.localPosition.x, dy = row.localPosition.y;
            const Box whole{slot.l + dx, slot.b + dy, slot.r + dx, slot.t + dy};
            const Vector2 half = icon->transform.size * 0.5f;
            // Goes through all children, whether or not this order wants them, against half the
            // slot's size on each side of its centre.
            for (int c = 0; c < icon->transform.childCount(); ++c) {
                const Box ing = InParent(*icon->transform.GetChild(c));
                EXPECT_TRUE(ing.l >= -half.x && ing.r <= half.x && ing.b >= -half.y && ing.t <= half.y)
                    << "a topping leaves its meal's slot";
            }
            EXPECT_TRUE(whole.l >= content.l && whole.r <= content.r && whole.b >= content.b && whole.t <= content.t)
                << n << " meals: a slot leaves the bubble's content area";
            slots.push_back(whole);
        }
        for (size_t a = 0; a < slots.size(); ++a)
            for (size_t b = a + 1; b < slots.size(); ++b) EXPECT_FALSE(Overlap(slots[a], slots[b])) << n << " meals";
    }
}

TEST_F(CafeDay, ServingTheLastPointOfALevelShowsTheLevelUp) {
    PrefStore::SetInt("Day", 3);
    // Level 1 takes 11 points, as the fill of 10/11 below shows, so a single served guest
    // completes it.
    PrefStore::SetInt("Exp", 10);
    PrefStore::SetInt("Level", 1);
    Build();
    auto* player = Named("CafeManagers")->GetComponent<PlayerLevel>();
    ASSERT_TRUE(player->levelPanel);
    PlayerLevelPanel* panel = player->levelPanel.get();
    EXPECT_EQ(panel->level->text, "1");
    StepSeconds(0.5f);
    EXPECT_NEAR(panel->fill->fillAmount, 10.f / 11.f, 1e-3f);
    OpenDay();
    ASSERT_TRUE(StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5));
    ServeAll(client);
    ASSERT_TRUE(StepUntil([&] { return player->level == 2; }, 5));
    Animation* pop = panel->animator.get();
    EXPECT_TRUE(pop->gameObject.activeSelf());
    EXPECT_TRUE(pop->IsPlaying(pop->GetClip(0)->name()));
    // The pop-up starts from the old level and changes to the new number during its animation,
    // while the panel behind it follows later.
    EXPECT_EQ(panel->animLevel->text, "1");
    StepSeconds(1.1f);
    EXPECT_EQ(panel->animLevel->text, "2");
    StepSeconds(1.1f);
    EXPECT_EQ(panel->level->text, "2");
    // The bar starts the new level empty: the one point earned was used up by the old level.
    EXPECT_NEAR(panel->fill->fillAmount, 0, 1e-3f);
    StepSeconds(1);
    EXPECT_FALSE(pop->gameObject.activeSelf());
}

TEST_F(CafeDay, TheTutorialDayShowsItsAccountsAtOnceAndItsContinueEndsTheTutorial) {
    // Both keys have to be missing for the scene to be built as the tutorial day.
    PrefStore::DeleteKey("TutorComplete");
    PrefStore::DeleteKey("Day");
    Build();
    OpenDay();
    EXPECT_EQ(day->levelFinishButton->onClick.Count(), 3);
    // Raises the signal directly instead of playing the guest's visit; the accounts must be up
    // with no step in between.
    Client::LastClientLeaved.Invoke();
    EXPECT_TRUE(day->levelFinishPanel->activeSelf());
    EXPECT_EQ(PrefStore::GetInt("Day", 0), 2);
    day->levelFinishButton->onClick.Invoke();
    EXPECT_TRUE(PrefStore::HasKey("TutorComplete"));
}

// Serves the whole open order by hand, as accepted meals would.
void ServeAll(Client* client) {
    // Loops over a copy, so the loop holds even if CheckMeal changes the client's own list.
    auto orders = client->orders;
    for (const auto& o : orders) ASSERT_TRUE(client->CheckMeal(o.mealType, o.mealIngredients));
    // The meals are only ticked off above; this call settles the order as a whole.
    client->CheckOrder();
}

TEST_F(CafeDay, TipsFromSixtyPercentMood) {
    struct Case {
        const char* mood;
        bool tipped;
    };
    constexpr Case kCases[] = {{"60%", true}, {"59%", false}};
    for (const Case& c : kCases) {
        Build();
        // -1 stands for no signal, which keeps it apart from a tip of 0.
        int tips = -1;
        Connection onTips = Client::NewTips.Add([&](int t) { tips = t; });
        OpenDay();
        ASSERT_TRUE(StepUntil([&] { return client->moodProcent->text == c.mood; }, 60)) << c.mood;
        // Added up before serving, while the order is still there to read.
        int bill = 0;
        for (const auto& o : client->orders) bill += o.mealCost;
        ServeAll(client);
        // Read after serving, since the money is credited only during the steps that follow.
        int before = Coins();
        StepSeconds(2.5f);
        // A fifth of the bill with the fraction cut off: a bill of 9 gives 1.8 and so a tip of 1.
        // A bill below 5 gives a tip of 0, which is still signalled.
        int tip = c.tipped ? static_cast<int>(0.2f * static_cast<float>(bill)) : 0;
        EXPECT_EQ(tips, c.tipped ? tip : -1) << c.mood;
        EXPECT_EQ(Coins() - before, bill + tip) << c.mood;
        Engine::Reset();
    }
}

TEST_F(CafeDay, PatienceRunsOutWithTwoOfThreeServed) {
    PrefStore::SetInt("Day", 8);
    Build();
    OpenDay();
    ASSERT_TRUE(StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5));
    std::string name = client->CurrentClientName();
    int affectionBefore = ClientsAffection::Instance->GetClientAffection(name);
    // Replaces the random order with a known one. The two served meals cost 4 + 3 = 7, and the
    // waffle for 9 is left out, so it must not be paid for.
    client->orders = {OrderOf(MealManager::Coffee, {}, 4), OrderOf(MealManager::Soda, {}, 3),
                      OrderOf(MealManager::Waffle, {2}, 9)};
    EXPECT_TRUE(client->CheckMeal(MealManager::Coffee, {}));
    EXPECT_TRUE(client->CheckMeal(MealManager::Soda, {}));
    EXPECT_EQ(client->orderCost, 7);
    int before = Coins();
    // Long enough for the whole patience to run out and the payment to arrive.
    StepSeconds(64);
    EXPECT_TRUE(client->orders.empty());
    EXPECT_EQ(client->orderIcon.size(), 0u);
    EXPECT_EQ(Coins() - before, 7);  // no tip at an empty mood bar
    // Leaving with an unfinished order must not cost affection.
    EXPECT_GE(ClientsAffection::Instance->GetClientAffection(name), affectionBefore);
}

TEST_F(CafeDay, TheSameOrderNeverShowsThreeTimesInARow) {
    Build();
    // Leaves only meals 1 and 4 on the menu, so few orders are possible and repeats would come up
    // often among 40 visits.
    for (int i = 0; i < sm->GetMealSpriteCount(); ++i)
        if (i != 1 && i != 4) sm->SetMealNullValue(i);
    std::vector<std::string> seen;
    for (int visit = 0; visit < 40; ++visit) {
        client->StartChoiseMeal(false);
        Step();
        seen.push_back(client->currOrders);
    }
    // Starts at the third visit, the first with two before it. The same order twice in a row is
    // allowed.
    for (size_t i = 2; i < seen.size(); ++i)
        EXPECT_FALSE(seen[i] == seen[i - 1] && seen[i] == seen[i - 2]) << "visit " << i;
    // With a single possible order the choice still ends.
    sm->SetMealNullValue(4);
    for (int visit = 0; visit < 4; ++visit) {
        client->StartChoiseMeal(false);
        Step();
        // The rule against repeats gives way when there is nothing else to choose, so the same
        // order comes four times.
        EXPECT_EQ(client->currOrders, "1");
    }
}

// Pizza and ramen are drawn from the savoury part of the list (4 on): a pizza has one of its two bases
// (tomato, cheese) and toppings among the rest; a ramen one to three savoury ingredients. Without an
// ingredient they could take, they are off the menu.
TEST_F(CafeDay, PizzaAndRamenOrdersTakeSavouryIngredientsOnly) {
    struct Case {
        int mealId;
        bool savouryOwned;
    };
    constexpr Case kCases[] = {{MealManager::Pizza, true},
                               {MealManager::Ramen, true},
                               {MealManager::Pizza, false},
                               {MealManager::Ramen, false}};
    for (const Case& c : kCases) {
        Build();
        // The waffle stays on the menu as a fallback, so there is still something to order when
        // the tested meal cannot be made.
        for (int i = 0; i < sm->GetMealSpriteCount(); ++i)
            if (i != c.mealId && i != MealManager::Waffle) sm->SetMealNullValue(i);
        sm->SetMealPurchased(c.mealId);
        for (int g = 4; g < sm->GetIngredientSpriteCount(); ++g)
            c.savouryOwned ? sm->SetIngredientPurchased(g) : sm->SetIngredientNullValue(g);
        int drawn = 0;
        // Orders are random, so 60 draws are made for the tested meal to turn up if it can.
        for (int visit = 0; visit < 60; ++visit) {
            client->StartChoiseMeal(false);
            Step();
            for (const Client::Order& o : client->orders) {
                if (o.mealType != c.mealId) continue;
                ++drawn;
                const auto& w = o.mealIngredients;
                // One flag for each ingredient, in list order, so the index is the ingredient's
                // number.
                ASSERT_EQ(w.size(), 8u);
                EXPECT_FALSE(w[0] || w[1] || w[2] || w[3]) << client->currOrders;
                if (c.mealId == MealManager::Pizza) {
                    // For two flags, being unequal means that exactly one of them is set.
                    EXPECT_NE(w[4], w[5]) << "one base: " << client->currOrders;
                    EXPECT_TRUE(w[6] || w[7]) << client->currOrders;
                } else {
                    EXPECT_TRUE(w[4] || w[5] || w[6] || w[7]) << client->currOrders;
                }
            }
        }
        // Checks both directions: the meal appears when its ingredients are owned and never
        // appears when they are not.
        EXPECT_EQ(drawn > 0, c.savouryOwned) << c.mealId;
        Engine::Reset();
    }
}

// Every meal's order icon, and each wanted ingredient on it, is the untinted picture the meal and the
// ingredient have on the counter.
TEST_F(CafeDay, AnOrderShowsThePicturesOfTheMealThatServesIt) {
    Build();
    for (int g = 0; g < sm->GetIngredientSpriteCount(); ++g) sm->SetIngredientPurchased(g);
    for (int meal = 0; meal < sm->GetMealSpriteCount(); ++meal) {
        // With a single meal on the menu, the first icon can only be that meal.
        for (int i = 0; i < sm->GetMealSpriteCount(); ++i)
            i == meal ? sm->SetMealPurchased(i) : sm->SetMealNullValue(i);
        client->StartChoiseMeal(false);
        Step();
        ASSERT_FALSE(client->orderIcon.empty()) << meal;
        // The position in the sprite list and the meal's type are different numbers, and the
        // counter picture is looked up by type.
        const int type = sm->GetMealType(meal);
        GameObject* icon = client->orderIcon[0];
        const Image* picture = icon->GetComponent<Image>();
        EXPECT_EQ(picture->sprite, sm->GetMealSpriteWithMealType(type)) << MealManager::TypeName(type);
        EXPECT_EQ(picture->color, Color::white()) << MealManager::TypeName(type);
        const Client::Order& order = client->orders[0];
        for (size_t g = 0; g < order.mealIngredients.size(); ++g) {
            if (!order.mealIngredients[g]) continue;
            // The icon's children stand in ingredient order, so child g is the picture of
            // ingredient g.
            const Image* ing = icon->transform.GetChild(static_cast<int>(g))->gameObject.GetComponent<Image>();
            EXPECT_EQ(ing->sprite, sm->GetIngredientSprite(static_cast<int>(g))) << g;
            EXPECT_EQ(ing->color, Color::white()) << g;
        }
    }
}

// With nothing on the menu that can be made, no client comes; the day still closes on time.
TEST_F(CafeDay, WithNothingToOrderNobodyComesAndTheDayStillEnds) {
    PrefStore::SetInt("Day", 3);
    Build();
    // Done after Build and before the day opens, so the first guest already finds an empty menu.
    for (int i = 0; i < sm->GetMealSpriteCount(); ++i) sm->SetMealNullValue(i);
    OpenDay();
    StepSeconds(3);
    EXPECT_FALSE(client->clientImage->gameObject.activeSelf());
    EXPECT_TRUE(client->orders.empty());
    day->DebugSkipDay();
    // 10 s are enough here, since no guest's patience has to run out first.
    EXPECT_TRUE(StepUntil([&] { return day->levelFinishPanel->activeSelf(); }, 10));
}

// The cafe's references to other objects are checked: with a piece of the scene gone (destroyed by
// whatever), the reference reads as none and the day goes on around it.
TEST_F(CafeDay, ObjectsGoneFromTheSceneReadAsNoneAndTheDayGoesOn) {
    struct Case {
        const char* gone;
        std::function<GameObject*()> target;
        std::function<bool()> readsNone;
    };
    // Functions instead of pointers, because each case builds a new scene and the objects have to
    // be looked up in that one.
    const Case kCases[] = {
        {"order bubble", [this] { return client->bubble.get(); }, [this] { return !client->bubble; }},
        {"mood bar", [this] { return &client->moodProgress->gameObject; }, [this] { return !client->moodProgress; }},
        {"client picture", [this] { return &client->clientImage->gameObject; },
         [this] { return !client->clientImage; }},
        {"day clock", [this] { return &day->dayClock->gameObject; }, [this] { return !day->dayClock; }},
        {"waffle timer", [] { return &Station("Waffle Iron")->timer->gameObject; },
         [] { return !Station("Waffle Iron")->timer; }},
    };
    for (const Case& c : kCases) {
        PrefStore::SetInt("Day", 3);
        Build();
        GameObject::Destroy(c.target());
        // One step for the destruction to be carried out before the reference is read.
        Step();
        EXPECT_TRUE(c.readsNone()) << c.gone;
        OpenDay();
        // Tapping the iron uses the station in every case, including the one where its timer is
        // gone.
        Station("Waffle Iron")->OnTap();
        day->DebugSkipDay();
        EXPECT_TRUE(StepUntil([&] { return day->levelFinishPanel->activeSelf(); }, 75)) << c.gone;
        Engine::Reset();
    }
}

TEST_F(CafeDay, FromDayFourASecondDialogOfTheDayIsPassedOverOnce) {
    struct Case {
        int day;
        bool skipped;
    };
    constexpr Case kCases[] = {{4, true}, {3, false}};
    for (const Case& c : kCases) {
        PrefStore::SetInt("Day", c.day);
        Build();
        // The name of the guest in place k of the day's queue.
        auto name = [&](int k) { return sm->GetClientSprite(client->numb[static_cast<size_t>(k)])->name; };
        ClientsAffection::Instance->SetClientTalkable(name(0));
        ClientsAffection::Instance->SetClientTalkable(name(1));
        // Pretends that one dialog has already taken place today, so the first guest's would be
        // the second.
        client->dialogsToday = 1;
        client->InitClient(0);
        EXPECT_EQ(client->CurrentClientName(), c.skipped ? name(1) : name(0)) << "day " << c.day;
        // `skips` is what remains of the single pass allowed: used up on day 4, untouched on day
        // 3. That is why guest 1 is taken although they have a dialog waiting too.
        EXPECT_EQ(client->skips, c.skipped ? 0 : 1);
        Engine::Reset();
        // Clears the stored affection data, so the dialogs prepared for one case are not waiting
        // in the next.
        PrefStore::DeleteKey("ClientDataWaffleJSONInit");
        Files::Delete(ClientsAffection::FilePath());
    }
}
}  // namespace
