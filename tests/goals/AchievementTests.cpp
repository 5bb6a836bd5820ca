/*
 * Runs the achievement system against a wallet, the preference store and the game's events, and
 * checks progress, claims, notes and the badge. A test first puts achievements into the fixture,
 * then starts a system over them with Run, then raises wallet, meal or purchase events and reads
 * the achievement objects and the saved keys. Two kinds of state outlive a restart: the objects
 * the fixture owns and the PrefStore keys that begin with an achievement's name. Stored balances
 * have to be written before Run, because the starting counts come from them.
 */
#include <memory>
#include <vector>

#include "cafe/MealManager.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "goals/Achievement.h"
#include "goals/AchievementButton.h"
#include "goals/AchievementHolder.h"
#include "goals/AchievementSystem.h"
#include "goals/AchievementToast.h"
#include "shell/ShellScene.h"
#include "shell/Wallet.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"

namespace {
// Owns the achievements while the system and the wallet are rebuilt around them, which lets a test
// play a restart with the same goals.
struct AchievementTest : ShellScene {
    // Builds a goal and keeps it in owned. The returned pointer stays good when more are added,
    // since the vector moves the unique_ptrs and not the objects. Names have to differ within a
    // test because they prefix the saved keys, as in Coins_progress, Coins_reached and
    // Gems_claimed. Currency 0 pays coins.
    Achievement* Add(const char* name, AchievementType type, int goal, int reward = 100, int currency = 0,
                     const char* target = "") {
        auto a = std::make_unique<Achievement>();
        a->achievementName = name;
        a->achievementType = type;
        a->goal = goal;
        a->reward = reward;
        a->currencyType = currency;
        a->targetStringParam = target;
        owned.push_back(std::move(a));
        return owned.back().get();
    }
    // A fresh run: a wallet and a system over the authored achievements, started.
    AchievementSystem* Run() {
        // The old pair goes first and Step lets the destruction finish, so the new components do
        // not meet a living Instance.
        if (AchievementSystem* old = AchievementSystem::Instance.get()) GameObject::Destroy(&old->gameObject);
        if (Wallet* w = Wallet::Instance.get()) GameObject::Destroy(&w->gameObject);
        Step();
        wallet = GameObject::Create("Wallet")->AddComponent<Wallet>();
        system = GameObject::Create("AchievementSystem")->AddComponent<AchievementSystem>();
        // The list is filled before the Step below, in which the system starts and takes up the
        // progress of what it finds there.
        for (auto& a : owned) system->achievements.push_back(a.get());
        Step();
        return system;
    }
    // A card for `a`, as the panel's grid makes them.
    AchievementHolder* Card(Achievement* a) {
        // The claim button has to be in place before SetItemParams, which shows or hides it by the
        // achievement's state. A card made at 97/1000 has it hidden.
        GameObject* g = GameObject::Create("Card");
        auto* card = g->AddComponent<AchievementHolder>();
        card->claimButton = GameObject::Create("Claim", &g->transform)->AddComponent<Button>();
        card->SetItemParams(a);
        return card;
    }
    std::vector<std::unique_ptr<Achievement>> owned;
    Wallet* wallet = nullptr;
    AchievementSystem* system = nullptr;
};
}  // namespace

// Checks the starting count by type: coin and gem goals begin at the stored balance, the day goal
// at the days completed, served meals and purchases at 0. With Day at 5 the fifth day is not over,
// so 4 count.
TEST_F(AchievementTest, AFreshAchievementStartsFromWhatItsTypeAlreadyHolds) {
    PrefStore::SetInt("Coins", 750);
    PrefStore::SetInt("Gems", 12);
    PrefStore::SetInt("Day", 5);
    struct Case {
        const char* name;
        AchievementType type;
        int start;
    };
    const Case cases[] = {
        {"Coins", AchievementType::CoinsGain, 750}, {"Gems", AchievementType::GemsGain, 12},
        {"Days", AchievementType::DaysPass, 4},  // the days already played
        {"Meals", AchievementType::MealsServed, 0}, {"Item", AchievementType::ItemPurchased, 0},
    };
    // A goal of 10000 lies above each starting value, so none of them is reached at the start.
    for (const Case& c : cases) Add(c.name, c.type, 10000);
    Run();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(owned[i]->progress, cases[i].start);
        // The default of -1 tells a saved 0 from a key that was never written, which matters for
        // the types that start at 0.
        EXPECT_EQ(PrefStore::GetInt(std::string(cases[i].name) + "_progress", -1), cases[i].start);
    }
    // The start is counted once: a restart reads the saved progress, not the balance again.
    PrefStore::SetInt("Coins", 5000);
    Run();
    EXPECT_EQ(owned[0]->progress, 750);
}

// Progress adds up gains and does not follow the balance. From 900, a change of -500 leaves it at
// 900, +300 makes 1200, which passes the goal of 1000 without being cut back, and the next +300 is
// ignored.
TEST_F(AchievementTest, EventsCountUntilTheGoalWhichTheLastCountMayPass) {
    Achievement* coins = Add("Coins", AchievementType::CoinsGain, 1000);
    Achievement* meals = Add("Meals", AchievementType::MealsServed, 2);
    Achievement* cup = Add("Cup", AchievementType::ItemPurchased, 1, 100, 0, "Base Cup");
    PrefStore::SetInt("Coins", 900);
    Run();
    wallet->ChangeCoin(-500, true);  // spending counts nothing
    EXPECT_EQ(coins->progress, 900);
    EXPECT_FALSE(system->shouldAnnounce);
    wallet->ChangeCoin(300, true);
    EXPECT_EQ(coins->progress, 1200) << "shown as 1200/1000";
    EXPECT_TRUE(coins->isReached);
    EXPECT_EQ(PrefStore::GetInt("Coins_reached", 0), 1);
    EXPECT_TRUE(system->shouldAnnounce);
    wallet->ChangeCoin(300, true);
    EXPECT_EQ(coins->progress, 1200) << "a reached achievement counts no further";

    MealManager::OnMealServed.Invoke();
    EXPECT_EQ(meals->progress, 1);
    // The purchase goal compares the item's itemName with its target string, so bare items with
    // just a name are enough here.
    MarketItem plate;
    plate.itemName = "Base Plate";
    MarketManager::OnPurchase.Invoke(&plate);
    EXPECT_EQ(cup->progress, 0) << "another item";
    MarketItem bought;
    bought.itemName = "Base Cup";
    MarketManager::OnPurchase.Invoke(&bought);
    EXPECT_TRUE(cup->isReached);

    // Reached state survives a restart; the reached one is not subscribed again.
    Run();
    EXPECT_TRUE(coins->isReached);
    EXPECT_TRUE(system->shouldAnnounce);
    EXPECT_EQ(meals->progress, 1);
    // One event moves the count from 1 to 2 and not to 3: the destroyed system no longer listens,
    // and the new one counts the meal once.
    MealManager::OnMealServed.Invoke();
    EXPECT_EQ(meals->progress, 2);
    EXPECT_TRUE(meals->isReached);
}

// Every shipped achievement for an item is reached by buying that item off a market tab.
TEST_F(AchievementTest, EachShippedItemAchievementIsReachedByAPurchaseInTheMarket) {
    // The path is switched to the source content and the cache emptied, since assets loaded
    // earlier from the other folder could otherwise be returned. The cache is emptied again and
    // the path restored at the end for the tests that follow.
    const std::string before = Files::ContentPath();
    Files::SetContentPath(TILECAFE_SOURCE_CONTENT);
    Content::ClearCache();
    const nlohmann::json* tabs = Content::LoadJson("Market/Tabs");
    ASSERT_NE(tabs, nullptr);
    std::vector<Achievement*> items;
    for (const std::string& name : Content::List("Achievements/"))
        if (Achievement* a = Content::Load<Achievement>("Achievements/", name))
            if (a->achievementType == AchievementType::ItemPurchased) items.push_back(a);
    ASSERT_FALSE(items.empty());
    for (Achievement* a : items) {
        SCOPED_TRACE(a->achievementName);
        // Looks through the names on each tab for an item the player could still buy. The tabs
        // list asset names, so each is loaded first and its itemName is what gets compared with
        // the target.
        MarketItem* onSale = nullptr;
        for (const auto& [tab, names] : tabs->items())
            for (const auto& n : names)
                if (MarketItem* item = MarketItem::Find(n.get<std::string>()))
                    if (item->itemName == a->targetStringParam && !item->IsOwned()) onSale = item;
        ASSERT_NE(onSale, nullptr) << "no item on sale is called " << a->targetStringParam;
        system = nullptr;
        if (AchievementSystem* old = AchievementSystem::Instance.get()) GameObject::Destroy(&old->gameObject);
        Step();
        system = GameObject::Create("AchievementSystem")->AddComponent<AchievementSystem>();
        // Each round has a system with a single achievement, set before the Step that starts it,
        // so the purchase below is tested against that goal alone.
        system->achievements = {a};
        Step();
        MarketManager::OnPurchase.Invoke(onSale);
        EXPECT_TRUE(a->isReached);
    }
    Content::ClearCache();
    Files::SetContentPath(before);
}

TEST_F(AchievementTest, ClaimingPaysOnceCountsForOtherCoinGoalsAndTheBadgeFollowsOnClose) {
    Achievement* gems = Add("Gems", AchievementType::GemsGain, 5, 400, 0);  // pays coins
    Achievement* coins = Add("Coins", AchievementType::CoinsGain, 10000);
    Run();
    GameObject* open = GameObject::Create("Open");
    // The object stays inactive while it is put together, so the button's component wakes with its
    // announcer already set.
    open->SetActive(false);
    GameObject* badge = GameObject::Create("Badge", &open->transform);
    open->AddComponent<AchievementButton>()->announcer = badge;
    open->SetActive(true);
    StepSeconds(1.5f);
    // The badge is shown and hidden through its scale: 1 is visible, 0 is not.
    EXPECT_EQ(badge->transform.localScale.x, 0) << "nothing waits yet";

    // A gain of 5 meets the goal of 5 exactly, so reaching it needs no surplus.
    wallet->ChangeGems(5, true);
    ASSERT_TRUE(gems->isReached);
    EXPECT_EQ(badge->transform.localScale.x, 1) << "the badge shows once a reward waits";
    AchievementHolder* card = Card(gems);
    Button* claim = card->claimButton.get();
    EXPECT_TRUE(claim->interactable);
    const int before = wallet->coins;
    claim->onClick.Invoke();
    claim->onClick.Invoke();  // a second tap pays nothing
    EXPECT_EQ(wallet->coins, before + 400);
    EXPECT_EQ(PrefStore::GetInt("Gems_claimed", 0), 1);
    EXPECT_FALSE(claim->gameObject.activeSelf());
    EXPECT_EQ(coins->progress, 400) << "the reward's coins count for the coin goal";
    EXPECT_EQ(badge->transform.localScale.x, 1) << "the badge waits for the panel to close";
    system->DeactivateAchievementsPanel();
    EXPECT_EQ(badge->transform.localScale.x, 0);

    // A card of a claimed achievement has no claim button, nor has an unreached one.
    EXPECT_FALSE(Card(gems)->claimButton->gameObject.activeSelf());
    EXPECT_FALSE(Card(coins)->claimButton->gameObject.activeSelf());
}

TEST_F(AchievementTest, ThePanelGridGetsOneCardPerAchievement) {
    for (const char* name : {"A", "B", "C"}) Add(name, AchievementType::MealsServed, 3);
    Run();
    GameObject* grid = GameObject::Create("Grid");
    int made = 0;
    // Counts the cards as they are built, so a surplus card is noticed even if it were removed
    // from the grid again.
    system->cardPrefab = [&made](Transform& parent) {
        ++made;
        GameObject* g = GameObject::Create("Card", &parent);
        return g->AddComponent<AchievementHolder>();
    };
    GameObject* cardTemplate = &system->cardPrefab(grid->transform)->gameObject;
    // The template came from the same function, so the counter is set back to leave it out.
    made = 0;
    system->SetTransforms(nullptr, grid, cardTemplate);
    system->ActivateAchievementsPanel();  // a second fill at once adds no extra cards
    StepSeconds(0.5f);
    EXPECT_EQ(made, 3);
    // The template is child 0 and the three cards follow it, hence the shift by one against owned
    // below.
    ASSERT_EQ(grid->transform.childCount(), 4);
    EXPECT_FALSE(grid->transform.GetChild(0)->gameObject.activeSelf()) << "the template stays hidden";
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(grid->transform.GetChild(i)->gameObject.GetComponent<AchievementHolder>()->achievement,
                  owned[i - 1].get());
}

// Only a reached goal offers its claim; the moment it is reached a note says so, and the open
// button's badge counts the rewards that wait.
TEST_F(AchievementTest, AGoalNotReachedShowsNoClaimAndAReachedOneIsToldAndCounted) {
    Achievement* meals = Add("Meals", AchievementType::MealsServed, 1000);
    Achievement* gems = Add("Gems", AchievementType::GemsGain, 5);
    Achievement* more = Add("MoreGems", AchievementType::GemsGain, 6);
    Run();
    for (int k = 0; k < 97; ++k) MealManager::OnMealServed.Invoke();
    AchievementHolder* card = Card(meals);
    EXPECT_FALSE(card->claimButton->gameObject.activeSelf()) << "a green Claim at 97/1000";

    GameObject* host = GameObject::Create("Toast");
    auto* toast = host->AddComponent<AchievementToast>();
    toast->card = GameObject::Create("Note", &host->transform);
    toast->text = toast->card->AddComponent<Text>();
    GameObject* open = GameObject::Create("Open");
    open->SetActive(false);
    GameObject* badge = GameObject::Create("Badge", &open->transform);
    auto* button = open->AddComponent<AchievementButton>();
    button->announcer = badge;
    button->count = GameObject::Create("Count", &badge->transform)->AddComponent<Text>();
    open->SetActive(true);
    StepSeconds(1.5f);
    EXPECT_FALSE(toast->card->activeSelf());

    // One gain of 6 reaches both gem goals, 5 and 6. No frame runs before the checks, so the first
    // note and the count of 2 have to appear within this call, while the second note waits its
    // turn.
    wallet->ChangeGems(6, true);
    ASSERT_TRUE(gems->isReached && more->isReached);
    EXPECT_TRUE(toast->card->activeSelf()) << "the goal was reached without a word";
    EXPECT_EQ(toast->text->text, "Goal reached: Gems!");
    EXPECT_EQ(button->count->text, "2");
    // Each note is gone within 3 seconds: after the first 3 the second goal is told, and after 6
    // nothing is left to show.
    StepSeconds(3);
    EXPECT_EQ(toast->text->text, "Goal reached: MoreGems!") << "the second goal is told after the first";
    StepSeconds(3);
    EXPECT_FALSE(toast->card->activeSelf());

    AchievementHolder* reached = Card(gems);
    ASSERT_TRUE(reached->claimButton->gameObject.activeSelf());
    reached->claimButton->onClick.Invoke();
    system->DeactivateAchievementsPanel();
    // The claim takes Gems off the count when the panel closes; MoreGems still waits for its own
    // claim.
    EXPECT_EQ(button->count->text, "1");
}
