/*
 * Takes one pack through a purchase and checks what is granted, reported and shown. A take is
 * raised on the static MarketIAP::OnPurchase event, the shop asks the current store, and the
 * store's sheet is replaced by a callback that keeps the answer function, so each test decides
 * when and how the store replies. Grants land in the wallet and the saved preferences, where the
 * fixture's two checks look for none or exactly one. A success that no shop received waits among
 * the store's unfinished purchases until the next shop starts.
 */
#include <functional>
#include <string>

#include "analytics/AnalyticsOutbox.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/ShellScene.h"
#include "shell/Wallet.h"
#include "shop/InAppShopItem.h"
#include "shop/MarketIAP.h"
#include "shop/MarketItem.h"
#include "shop/SandboxStore.h"

namespace {
// The pack and the store are members because the shops and Store::SetCurrent() are given plain
// pointers to them, so they must outlast each shop a test creates.
struct PremiumPurchaseTest : ShellScene {
    void SetUp() override {
        ShellScene::SetUp();
        pack.itemName = "Starter pack";
        pack.productId = "starter";
        pack.costUSD = 4.99;
        pack.consumable = false;
        // One entry of each kind, so a single purchase goes through five different grants. The
        // last names its item by asset name.
        pack.inAppContent = {{InAppType::InAppTypes::Coin, 500, ""},
                             {InAppType::InAppTypes::Gem, 20, ""},
                             {InAppType::InAppTypes::Shuffle, 3, ""},
                             {InAppType::InAppTypes::NoADS, 1, ""},
                             {InAppType::InAppTypes::MarketItem, 1, "Base Cup"}};
        store.AddProduct("starter", 4.99);
        // The sheet does not answer by itself. It keeps the price text and the answer function,
        // which leaves the purchase open until a test calls pendingChoice.
        store.sheet = [this](const std::string&, const std::string& price, std::function<void(Store::Result)> choice) {
            shownPrice = price;
            pendingChoice = std::move(choice);
        };
        Store::SetCurrent(&store);
        wallet = GameObject::Create("Wallet")->AddComponent<Wallet>();
        shop = NewShop();
    }
    MarketIAP* NewShop() {
        auto* s = GameObject::Create("MarketIAP")->AddComponent<MarketIAP>();
        // Assigned before the first frame, because a starting shop already settles unfinished
        // purchases and needs the pack to know what to grant.
        s->packs = {&pack};
        Step();
        return s;
    }
    // Shuffle is tested by its key and not by its count: a new player counts as having two even
    // before anything is saved.
    bool NothingGranted() const {
        return wallet->coins == 0 && wallet->gems == 0 && !PrefStore::HasKey("Shuffle") &&
               !PrefStore::HasKey("NOADS") && !pack.isPurchased() &&
               PrefStore::GetString("_IAPRequestMarketItem").empty();
    }
    // The totals are exact, so a second grant would show at once, for example as 1000 coins or 40
    // gems.
    void ExpectGrantedOnce() const {
        EXPECT_EQ(wallet->coins, 500);
        EXPECT_EQ(wallet->gems, 20);
        EXPECT_EQ(PrefStore::GetInt("Shuffle", 0), 5) << "a new player's two and the pack's three";
        EXPECT_EQ(PrefStore::GetInt("NOADS", 0), 1);
        EXPECT_EQ(PrefStore::GetString("_IAPRequestMarketItem"), "Base Cup");
        EXPECT_TRUE(pack.isPurchased());
    }
    static int Reports(const std::string& name) {
        int n = 0;
        for (const auto& r : AnalyticsOutbox::Instance().Reports())
            if (r.name == name) ++n;
        return n;
    }

    InAppShopItem pack;
    SandboxStore store;
    std::string shownPrice;
    std::function<void(Store::Result)> pendingChoice;
    Wallet* wallet = nullptr;
    MarketIAP* shop = nullptr;
};
}  // namespace

TEST_F(PremiumPurchaseTest, OnlyAConfirmedPurchaseGrantsAndReportsAndTheOthersSaySo) {
    struct Case {
        Store::Result answer;
        const char* message;
    };
    // Both refusals go through the same shop in turn, so the second round also shows that a
    // cancelled purchase does not block the next one.
    const Case refusals[] = {{Store::Result::Cancel, MarketIAP::cancelText},
                             {Store::Result::Failure, MarketIAP::failureText}};
    for (const Case& c : refusals) {
        MarketIAP::OnPurchase.Invoke(&pack);
        EXPECT_EQ(shownPrice, "$4.99");
        ASSERT_TRUE(pendingChoice);
        EXPECT_TRUE(NothingGranted()) << "nothing before the store answers";
        // The exchange empties pendingChoice before the answer runs. The ASSERT in the next round
        // then proves that a new sheet was opened, and no answer can be given twice.
        std::exchange(pendingChoice, nullptr)(c.answer);
        EXPECT_TRUE(NothingGranted());
        EXPECT_EQ(shop->lastMessage(), c.message);
    }
    EXPECT_EQ(Reports("IAP_purchased"), 0);

    int completes = 0;
    Connection onComplete = MarketIAP::OnIAPPurchaseComplete.Add([&completes] { ++completes; });
    MarketIAP::OnPurchase.Invoke(&pack);
    MarketIAP::OnPurchase.Invoke(&pack);  // a second tap while the sheet is up asks nothing more
    std::exchange(pendingChoice, nullptr)(Store::Result::Success);
    EXPECT_FALSE(pendingChoice);
    ExpectGrantedOnce();
    EXPECT_EQ(shop->lastMessage(), MarketIAP::successText);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Reports("IAP_purchased"), 1);
    // Once granted, the purchase is settled with the store; left unfinished, it would be granted
    // again at the next start.
    EXPECT_TRUE(store.Unfinished().empty());
}

TEST_F(PremiumPurchaseTest, APurchaseConfirmedAsTheRunEndsIsGrantedOnceAtTheNextStart) {
    MarketIAP::OnPurchase.Invoke(&pack);
    ASSERT_TRUE(pendingChoice);
    GameObject::Destroy(&shop->gameObject);  // the scene goes before the answer
    // Lets the destruction take effect, so that the answer below finds no shop to receive it.
    Step();
    std::exchange(pendingChoice, nullptr)(Store::Result::Success);
    EXPECT_TRUE(NothingGranted());
    // The success is not lost: the store keeps it as one unfinished purchase, although nothing has
    // been granted yet.
    EXPECT_EQ(store.Unfinished().size(), 1u);

    shop = NewShop();
    ExpectGrantedOnce();
    EXPECT_TRUE(store.Unfinished().empty());
    NewShop();  // and a later start grants nothing again
    ExpectGrantedOnce();
}

TEST_F(PremiumPurchaseTest, TheAutomationPresetAnswersWithoutTheSheet) {
    // A preset answer serves one purchase and is then used up, which is why it is set again below
    // and is empty at the end.
    store.next = Store::Result::Cancel;
    MarketIAP::OnPurchase.Invoke(&pack);
    EXPECT_FALSE(pendingChoice);
    EXPECT_TRUE(NothingGranted());
    store.next = Store::Result::Success;
    MarketIAP::OnPurchase.Invoke(&pack);
    ExpectGrantedOnce();
    EXPECT_FALSE(store.next.has_value());
}

// The first-time tutorial holds a shop in each half, one half on screen: a take is asked of the
// store once, by the shop on screen, and granted once.
TEST_F(PremiumPurchaseTest, ATakeIsAskedOnceByTheShopOnScreen) {
    // Two shops now listen to the same static event, and only the active one may react to it.
    shop->gameObject.SetActive(false);  // the half off screen
    MarketIAP* shown = NewShop();
    int sheets = 0;
    // Replaces the fixture's sheet with one that counts, since a second sheet would overwrite
    // pendingChoice and go unnoticed.
    store.sheet = [&](const std::string&, const std::string&, std::function<void(Store::Result)> choice) {
        ++sheets;
        pendingChoice = std::move(choice);
    };
    MarketIAP::OnPurchase.Invoke(&pack);
    EXPECT_EQ(sheets, 1);
    std::exchange(pendingChoice, nullptr)(Store::Result::Success);
    ExpectGrantedOnce();
    // The message appears on the shop that asked, not on the inactive one.
    EXPECT_EQ(shown->lastMessage(), MarketIAP::successText);
    EXPECT_EQ(Reports("IAP_purchased"), 1);
}

namespace {
// A taken pack ends on a panel that names what it granted, until the player closes it.
TEST_F(PremiumPurchaseTest, ATakenPackEndsOnAPanelNamingWhatWasGranted) {
    GameObject* panel = GameObject::Create("PackReward");
    // The panel and its two texts are set by hand, and the panel starts hidden, so finding it
    // active later proves that the shop opened it.
    shop->rewardPanel = panel;
    shop->rewardTitle = GameObject::Create("Name", &panel->transform)->AddComponent<Text>();
    shop->rewardList = GameObject::Create("Granted", &panel->transform)->AddComponent<Text>();
    panel->SetActive(false);
    MarketIAP::OnPurchase.Invoke(&pack);
    std::exchange(pendingChoice, nullptr)(Store::Result::Success);
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(shop->rewardTitle->text, "Starter pack");
    // By its display name where the item is loaded, else by its asset name.
    const MarketItem* cup = MarketItem::Find("Base Cup");
    // The lines follow the order of the pack's contents. The ad entry prints a sentence without
    // its amount of 1.
    EXPECT_EQ(shop->rewardList->text, "500 coins\n20 gems\n3 Shuffles\nNo more ads between levels\n" +
                                          (cup ? cup->itemName : std::string("Base Cup")));
    // Runs on for a while without any input, to catch a panel that would close by itself.
    Step(120);
    EXPECT_TRUE(panel->activeSelf()) << "the panel stays until it is closed";
    shop->CloseReward();
    EXPECT_FALSE(panel->activeSelf());
}
}  // namespace
