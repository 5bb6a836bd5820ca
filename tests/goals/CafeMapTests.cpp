/*
 * Builds the cafe map from bare objects and checks when its button shows, what the first opening
 * writes, how the cafe markers look and what an unlock tap does. Build wires a wallet, a MapPanel
 * that shows and hides the map, and a MapController that holds the cafes and the unlock menus.
 * Taps go in as onClick events, and results are read from active flags, sprite names, texts and
 * saved keys. The order of the four cafes decides which one is next and so answers a tap. Stored
 * values must be set before Build.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "goals/CafeMapLock.h"
#include "goals/MapController.h"
#include "goals/MapPanel.h"
#include "shell/ShellScene.h"
#include "shell/Wallet.h"
#include "townsfolk/MapView.h"

namespace {
using Currency = MarketItemType::Currency;

// Owns the sprites and the cafe locks that the controller is given by plain pointer, and keeps
// pointers to the parts the tests drive.
struct CafeMapTest : ShellScene {
    void SetUp() override {
        ShellScene::SetUp();
        // The index is the look: Look0 marks a locked cafe, Look1 the next one to unlock and Look2
        // an unlocked one. The names let LookOf report which was chosen.
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_unique<Sprite>();
            s->name = "Look" + std::to_string(i);
            looks.push_back(std::move(s));
        }
        const char* names[] = {"Home", "Second", "Third", "Fourth"};
        for (const char* name : names) {
            auto cafe = std::make_unique<CafeMapLock>();
            cafe->cafeName = name;
            // The first cafe carries the same cost as the others, though the first opening unlocks
            // it without payment.
            cafe->resoucesNeeded = {{Currency::Coins, 5000}, {Currency::Gems, 20}};
            locks.push_back(std::move(cafe));
        }
    }

    // The cafe scene's map: the open button, the panel with its controller, cafes and menus.
    void Build(int coins, int gems) {
        // The balances are stored before the wallet exists, since it takes its coins and gems from
        // them.
        PrefStore::SetInt("Coins", coins);
        PrefStore::SetInt("Gems", gems);
        wallet = GameObject::Create("Wallet")->AddComponent<Wallet>();
        GameObject* host = GameObject::Create("CafeMap");
        // The host stays inactive until the controller is bound and the panel has its references;
        // activating it at the end lets the components wake with the set complete.
        host->SetActive(false);
        panel = host->AddComponent<MapPanel>();
        open = GameObject::Create("MapButton")->AddComponent<Button>();
        GameObject* root = GameObject::Create("MapPanel", &host->transform);
        auto* group = root->AddComponent<CanvasGroup>();
        group->alpha = 0;
        map = root->AddComponent<MapController>();
        for (auto& s : looks) map->buttonSprites.push_back(s.get());
        MapController::Parts parts;
        for (auto& lock : locks) {
            GameObject* b = GameObject::Create(lock->cafeName, &root->transform);
            Image* marker = GameObject::Create("Icon", &b->transform)->AddComponent<Image>();
            // The order of locks becomes the order of map->cafes, which the tests index: 0 is
            // Home, 1 is Second.
            parts.cafes.push_back({lock.get(), b->AddComponent<Button>(), marker});
        }
        GameObject* unlock = GameObject::Create("UnlockPanel", &root->transform);
        parts.unlockPanel = unlock;
        parts.unlockButton = GameObject::Create("UnlockButton", &unlock->transform)->AddComponent<Button>();
        parts.unlockText = GameObject::Create("Cost", &unlock->transform)->AddComponent<Text>();
        parts.unlockCafeName = GameObject::Create("Name", &unlock->transform)->AddComponent<Text>();
        parts.unlockCafeIcon = GameObject::Create("Icon", &unlock->transform)->AddComponent<Image>();
        parts.notEnough = GameObject::Create("NotEnough", &unlock->transform)->AddComponent<Text>();
        unlock->SetActive(false);
        GameObject* soon = GameObject::Create("ComingSoonPanel", &root->transform);
        soon->SetActive(false);
        parts.comingSoonPanel = soon;
        map->Bind(parts);
        panel->canvasGroup = group;
        panel->buttonOpen = open;
        panel->buttonClose = GameObject::Create("Close", &root->transform)->AddComponent<Button>();
        panel->mapController = map;
        host->SetActive(true);
        Step();
    }
    // Gives the name of the sprite on a cafe's marker, or an empty string while it has none.
    std::string LookOf(int cafe) const {
        const Image* marker = map->cafes[static_cast<size_t>(cafe)].marker.get();
        return marker->sprite ? marker->sprite->name : "";
    }
    static void Click(Button* b) { b->onClick.Invoke(); }
    // The map sits on a child of the host, so it is the child's active flag that tells whether the
    // player sees it.
    bool PanelShown() const { return map->gameObject.activeSelf(); }

    std::vector<std::unique_ptr<Sprite>> looks;
    std::vector<std::unique_ptr<CafeMapLock>> locks;
    Wallet* wallet = nullptr;
    MapPanel* panel = nullptr;
    MapController* map = nullptr;
    Button* open = nullptr;
};
}  // namespace

// Day 6 is the last that hides the button and day 7 the first that shows it. A set MapUnlocked
// overrides the day, so day 3 shows it too.
TEST_F(CafeMapTest, TheOpenButtonShowsFromDaySevenOrOnceTheMapWasOpened) {
    struct Case {
        int day;
        int mapUnlocked;
        bool shown;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, false}, {6, 0, false}, {7, 0, true},
                          {25, 0, true}, {3, 1, true},  {6, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " map " + std::to_string(c.mapUnlocked));
        // Keys written for the case before would change this one, so the store is emptied.
        // MapUnlocked is then left absent rather than written as 0.
        PrefStore::DeleteAll();
        PrefStore::SetInt("Day", c.day);
        if (c.mapUnlocked) PrefStore::SetInt("MapUnlocked", c.mapUnlocked);
        Build(0, 0);
        EXPECT_EQ(open->gameObject.activeSelf(), c.shown);
        EXPECT_FALSE(PanelShown()) << "the map itself starts hidden";
        // The map goes with the host it hangs under, but the button and the wallet are separate
        // roots and have to be destroyed one by one.
        GameObject::Destroy(&panel->gameObject);
        GameObject::Destroy(&open->gameObject);
        GameObject::Destroy(&wallet->gameObject);
        Step();
    }
}

// Even with no money the first opening unlocks Home, which makes Second the next cafe. The markers
// follow from that: Look2, Look1, then Look0 for the two behind.
TEST_F(CafeMapTest, TheFirstOpeningUnlocksTheFirstCafeAndMarksTheNextOne) {
    Build(0, 0);
    panel->SetPanel(true);
    // Half a second outlasts the fade, so alpha has arrived at 1. Closing needs the same wait
    // before the object turns inactive.
    StepSeconds(0.5f);
    EXPECT_TRUE(PanelShown());
    EXPECT_FLOAT_EQ(panel->canvasGroup->alpha, 1);
    EXPECT_TRUE(map->init);
    EXPECT_EQ(PrefStore::GetInt("MapUnlocked", 0), 1);
    EXPECT_EQ(PrefStore::GetInt("FirstInitMap", 0), 1);
    EXPECT_EQ(PrefStore::GetInt("Home_unlocked", 0), 1);
    EXPECT_FALSE(PrefStore::HasKey("Second_unlocked"));
    EXPECT_EQ(LookOf(0), "Look2");
    EXPECT_EQ(LookOf(1), "Look1");
    EXPECT_EQ(LookOf(2), "Look0");
    EXPECT_EQ(LookOf(3), "Look0");
    // Only the next cafe answers a tap.
    Click(map->cafes[0].button.get());
    Click(map->cafes[2].button.get());
    EXPECT_FALSE(map->unlockPanel->activeSelf());
    Click(map->cafes[1].button.get());
    EXPECT_TRUE(map->unlockPanel->activeSelf());
    // The costs come in the order of resoucesNeeded, one to a line, with a line break after the
    // last as well.
    EXPECT_EQ(map->unlockText->text, "Second unlock cost:\n5000 Coins\n20 Gems\n");
    EXPECT_EQ(map->unlockCafeName->text, "Second");

    panel->SetPanel(false);
    StepSeconds(0.5f);
    EXPECT_FALSE(PanelShown());
}

// 6000 coins cover the 5000, but 10 gems fall short of 20, so the unlock is refused as a whole and
// the affordable part is not taken either.
TEST_F(CafeMapTest, AShortfallInAnyCurrencyPulsesTheCostAndNothingElse) {
    Build(6000, 10);
    panel->SetPanel(true);
    Step();
    Click(map->cafes[1].button.get());
    Click(map->unlockButton.get());
    // Five frames in, the pulse is under way and the scale must differ from 1. It has to rest at 1
    // again 1.2 seconds after the second tap.
    Step(5);
    EXPECT_NE(map->unlockText->transform.localScale.x, 1.f) << "the cost text pulses";
    ASSERT_TRUE(map->notEnough->gameObject.activeSelf()) << "a tap that cannot be paid says nothing";
    EXPECT_EQ(map->notEnough->text, "Not enough gems");
    Click(map->unlockButton.get());  // a second tap while it pulses starts no second pulse
    StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(map->unlockText->transform.localScale.x, 1);
    EXPECT_TRUE(map->unlockPanel->activeSelf());
    EXPECT_FALSE(map->comingSoonPanel->activeSelf());
    EXPECT_EQ(wallet->coins, 6000);
    EXPECT_EQ(wallet->gems, 10);
    EXPECT_EQ(PrefStore::GetInt("Coins", 0), 6000);
    EXPECT_FALSE(locks[1]->isUnlocked());
}

// The balances equal the cost exactly, so the check has to accept equal amounts. The wallet, the
// stored values and the lock all stay as they were.
TEST_F(CafeMapTest, EnoughOfEveryCurrencyShowsComingSoonAndSpendsNothing) {
    Build(5000, 20);
    panel->SetPanel(true);
    Step();
    Click(map->cafes[1].button.get());
    Click(map->unlockButton.get());
    Step();
    EXPECT_FALSE(map->unlockPanel->activeSelf());
    EXPECT_TRUE(map->comingSoonPanel->activeSelf());
    EXPECT_EQ(wallet->coins, 5000);
    EXPECT_EQ(wallet->gems, 20);
    EXPECT_EQ(PrefStore::GetInt("Coins", 0), 5000);
    EXPECT_EQ(PrefStore::GetInt("Gems", 0), 20);
    EXPECT_FALSE(locks[1]->isUnlocked());
    EXPECT_FALSE(PrefStore::HasKey("Second_unlocked"));
}

// Two flags guard the set-up: the saved FirstInitMap keeps the free unlock from being given again
// in a later run, and the controller's init keeps the markers from being rebuilt in the same
// scene.
TEST_F(CafeMapTest, TheMapIsSetUpOnceAndTheFirstUnlockWrittenOnce) {
    PrefStore::SetInt("FirstInitMap", 1);  // the player relocked nothing; a later run finds this
    Build(0, 0);
    panel->SetPanel(true);
    Step();
    EXPECT_FALSE(PrefStore::HasKey("Home_unlocked")) << "the first cafe is unlocked only on the first set-up";
    EXPECT_EQ(LookOf(0), "Look0");
    // The lock changes without the map being told. The second opening keeps the old marker, and
    // OpenMap reads the lock again once init is cleared.
    locks[0]->SetUnlocked(true);
    panel->SetPanel(false);
    StepSeconds(0.5f);
    panel->SetPanel(true);
    Step();
    EXPECT_EQ(LookOf(0), "Look0") << "not rebuilt in the same scene";
    map->init = false;
    map->OpenMap();
    EXPECT_EQ(LookOf(0), "Look2");
}

// Drives the panel through MapView::Current. The close button is switched apart from the panel, so
// a caller that hides it has to bring it back, as done here after closing.
TEST_F(CafeMapTest, DialogsOpenTheMapWithoutItsCloseButton) {
    Build(0, 0);
    ASSERT_EQ(MapView::Current(), panel);
    MapView::Current()->SetPanel(true);
    MapView::Current()->SetCloseButton(false);
    Step();
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(panel->buttonClose->gameObject.activeSelf());
    // No Day is stored here, so the button owes its showing to the opening, which sets
    // MapUnlocked.
    EXPECT_TRUE(open->gameObject.activeSelf()) << "opened once, the map keeps its button";
    MapView::Current()->SetPanel(false);
    MapView::Current()->SetCloseButton(true);
    StepSeconds(0.5f);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(panel->buttonClose->gameObject.activeSelf());
    // The current view ends with its panel: once that is destroyed, callers get null and not a
    // pointer to a dead object.
    GameObject::Destroy(&panel->gameObject);
    Step();
    EXPECT_EQ(MapView::Current(), nullptr);
}
