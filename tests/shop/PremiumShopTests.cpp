/*
 * Runs the premium shop's components in a bare shell scene against a sandbox store whose confirm
 * sheet is replaced by a callback. A fixture registers four made-up packs with the store and
 * builds shop rows by hand; a second fixture on top of it builds offer strips. A purchase goes
 * from a row's button, or straight from the OnPurchase event, through MarketIAP to the store, and
 * the sheet answers before the call returns, so results can be checked without stepping. Stepping
 * is still needed after building objects, before their labels, rotations or listeners are read.
 * Saved values and analytics reports outlive a strip, so tests that loop over cases clear what
 * they depend on in each pass.
 */
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsOutbox.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/render/Sprites.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ShellScene.h"
#include "shell/Wallet.h"
#include "shop/IAPItemHolder.h"
#include "shop/IAPOffer.h"
#include "shop/IAPOfferManager.h"
#include "shop/IAPPopup.h"
#include "shop/InAppShopItem.h"
#include "shop/MarketIAP.h"
#include "shop/SandboxStore.h"
#include "shop/ShopAutomation.h"
#include "townsfolk/ClientPacksData.h"

namespace {
InAppShopItem MakePack(const std::string& name, const std::string& product, double usd, bool consumable) {
    InAppShopItem pack;
    pack.itemName = name;
    pack.productId = product;
    pack.costUSD = usd;
    pack.consumable = consumable;
    // Ten gems per pack make purchases countable in the wallet: three granted packs read as 30.
    pack.inAppContent = {{InAppType::InAppTypes::Gem, 10, ""}};
    return pack;
}

// Holds the packs and the store as members because the store, the rows and the offers are all
// handed pointers to them, which have to stay valid while the scene runs.
struct PremiumShopTest : ShellScene {
    void SetUp() override {
        ShellScene::SetUp();
        for (InAppShopItem* p : {&gems, &starter, &coins, &deal}) store.AddProduct(p->productId, p->costUSD);
        // The sheet confirms at once and counts itself, so `sheets` tells how many purchases
        // reached the player's confirmation. A preset answer in the store bypasses it and leaves
        // the count alone.
        store.sheet = [this](const std::string&, const std::string&, std::function<void(Store::Result)> choice) {
            ++sheets;
            choice(Store::Result::Success);
        };
        Store::SetCurrent(&store);
        GameObject::Create("Wallet")->AddComponent<Wallet>();
    }
    // A row as the builder makes it: a take button with its price text, the former price with its strike.
    IAPItemHolder* Row(GameObject* list, InAppShopItem* pack) {
        GameObject* row = GameObject::Create("Pack_" + pack->itemName, &list->transform);
        GameObject* buy = GameObject::Create("BuyButton", &row->transform);
        buy->AddComponent<Image>()->raycastTarget = true;
        GameObject::Create("Label", &buy->transform)->AddComponent<Text>();
        GameObject* old = GameObject::Create("OldCost", &row->transform);
        GameObject* price = GameObject::Create("Price", &old->transform);
        // The box and the strike both start 200 wide, so a strike that was never fitted to its
        // price can be told from one that was.
        price->transform.size = {200, 48};
        price->AddComponent<Text>()->fontSize = 36;
        GameObject::Create("Strike", &price->transform)->transform.size = {200, 5};
        auto* holder = row->AddComponent<IAPItemHolder>();
        holder->shopItem = pack;
        holder->Bind({buy->AddComponent<Button>(), old, nullptr, buy});
        return holder;
    }
    // Reads the label under the take button, which Row leaves empty: whatever text is found was
    // written by the holder.
    static std::string Price(IAPItemHolder* row) {
        return row->purchaseButton->transform.Find("Label")->gameObject.GetComponent<Text>()->text;
    }

    // The flag at the end separates the two kinds: gems and coins can be bought repeatedly,
    // starter and deal only once.
    InAppShopItem gems = MakePack("Pouch of Gems", "gems", 4.99, true);
    InAppShopItem starter = MakePack("Starter pack", "starter", 4.99, false);
    InAppShopItem coins = MakePack("Bag of Coins", "coins", 0.99, true);
    InAppShopItem deal = MakePack("Sweet Deal", "deal", 2.99, false);
    SandboxStore store;
    int sheets = 0;
};
}  // namespace

// Follows one row of each kind through a purchase: the one-time pack must end sold and last, the
// consumable must stay ready for another.
TEST_F(PremiumShopTest, ATakenOneTimePackIsSoldAndMovesToTheEndAConsumableKeepsItsPrice) {
    GameObject* list = GameObject::Create("Items");
    auto* shop = GameObject::Create("MarketIAP")->AddComponent<MarketIAP>();
    IAPItemHolder* rows[] = {Row(list, &starter), Row(list, &gems), Row(list, &coins)};
    for (IAPItemHolder* r : rows) shop->shopItems.emplace_back(r);
    Step(2);
    EXPECT_EQ(Price(rows[0]), "$4.99");
    const Text* former = rows[0]->oldCostHolder->transform.Find("Price")->gameObject.GetComponent<Text>();
    // Twice the $4.99 the pack costs now.
    EXPECT_EQ(former->text, "$9.98") << "no tag left open in the text";
    const float strike = former->transform.Find("Strike")->size.x;
    const float priceWidth = TextMetrics::Measure(former->font, former->fontSize, former->text).x;
    // The strike overhangs the price by 14 in total. A price wider than its 200 box counts as 200,
    // so the strike never exceeds 214.
    EXPECT_FLOAT_EQ(strike, std::min(priceWidth, 200.f) + 14) << "the strike is as wide as the price, not its box";

    int purchases = 0;
    Connection onPurchase = MarketIAP::OnPurchase.Add([&purchases](InAppShopItem*) { ++purchases; });
    rows[0]->purchaseButton->onClick.Invoke();  // the player's tap on the take button
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(starter.isPurchased());
    EXPECT_EQ(Price(rows[0]), IAPItemHolder::soldText);
    EXPECT_FALSE(rows[0]->purchaseButton->interactable);
    EXPECT_FALSE(rows[0]->oldCostHolder->activeSelf());
    // Index 2 is the last of the three rows; the pack started at 0.
    EXPECT_EQ(rows[0]->transform.GetSiblingIndex(), 2);
    // Raises the click event itself rather than sending a touch, so the row has to refuse on its
    // own, whatever the button's interactable flag says.
    rows[0]->purchaseButton->onClick.Invoke();
    EXPECT_EQ(purchases, 1) << "a sold row takes nothing";

    rows[1]->purchaseButton->onClick.Invoke();
    rows[1]->purchaseButton->onClick.Invoke();
    // One sheet for the starter pack and two for the gems; the refused click on the sold row
    // opened none.
    EXPECT_EQ(sheets, 3);
    EXPECT_EQ(Price(rows[1]), "$4.99");
    EXPECT_TRUE(rows[1]->purchaseButton->interactable);
    // 10 from the starter pack and 10 from each of the two pouches.
    EXPECT_EQ(Wallet::Instance->gems, 30);
    // The listener writes to a local variable, so it is disconnected before that variable goes out
    // of scope.
    onPurchase.Disconnect();
}

namespace {
// Adds offer strips to the shop fixture. Offers and their cards start inactive, so anything seen
// active later was switched on by the components.
struct OfferStripTest : PremiumShopTest {
    IAPOffer* Offer(GameObject* strip, InAppShopItem* pack) {
        GameObject* g = GameObject::Create("Offer_" + pack->itemName, &strip->transform);
        auto* offer = g->AddComponent<IAPOffer>();
        offer->shopItem = pack;
        // The card is created without a parent, so destroying the strip does not remove it.
        offer->card = GameObject::Create("Card_" + pack->itemName);
        offer->card->SetActive(false);
        g->SetActive(false);
        return offer;
    }
    // `offers` and `dayToActivate` are parallel lists: entry i of the second is the day, or the
    // special condition, for offer i. Both are filled before the first step, which is when the
    // rotation is built.
    IAPOfferManager* Strip(const std::vector<std::pair<InAppShopItem*, int>>& offers) {
        GameObject* strip = GameObject::Create("OfferStrip");
        auto* manager = strip->AddComponent<IAPOfferManager>();
        manager->empty = GameObject::Create("Empty", &strip->transform);
        manager->empty->transform.localPosition = {-300, 0, 0};
        for (const auto& o : offers) {
            manager->offers.emplace_back(Offer(strip, o.first));
            manager->dayToActivate.push_back(o.second);
        }
        return manager;
    }
    static std::vector<std::string> Rotation(const IAPOfferManager* m) {
        std::vector<std::string> names;
        for (const auto& o : m->offersRotation) names.push_back(o->shopItem->itemName);
        return names;
    }
    // Offer adds no CanvasGroup, so this relies on the strip's own components having supplied one;
    // call it after a step.
    static float Alpha(IAPOffer* o) { return o->gameObject.GetComponent<CanvasGroup>()->alpha; }
};
}  // namespace

TEST_F(OfferStripTest, TheStarterPackDecidesWhichFollowUpOffersJoin) {
    struct Case {
        bool starterTaken;
        bool ranOut;
        int day;
        std::vector<std::string> rotation;
    };
    // The expected names keep the order in which the offers are given to Strip. Coins need day 2,
    // so they are missing in the day 1 row. Gems join only once the starter pack is taken. Sweet
    // Deal needs the time-out key and an untaken starter pack, which is why the fourth row leaves
    // it out although the key is set.
    const Case cases[] = {{false, false, 3, {"Starter pack", "Bag of Coins"}},
                          {false, true, 3, {"Starter pack", "Bag of Coins", "Sweet Deal"}},
                          {true, false, 3, {"Pouch of Gems", "Bag of Coins"}},
                          {true, true, 3, {"Pouch of Gems", "Bag of Coins"}},
                          {false, false, 1, {"Starter pack"}}};
    for (const Case& c : cases) {
        // Clearing comes first: it drops the previous row's day and time-out key, and would also
        // wipe this row's values if it ran after them.
        PrefStore::DeleteAll();
        PrefStore::SetInt("Day", c.day);
        starter.SetPurchased(c.starterTaken);
        if (c.ranOut) PrefStore::SetInt("Starter_timeout", 1);
        IAPOfferManager* m = Strip({{&starter, 0},
                                    {&gems, IAPOfferManager::kAfterStarter},
                                    {&coins, 2},
                                    {&deal, IAPOfferManager::kStarterRanOut}});
        Step();
        EXPECT_EQ(Rotation(m), c.rotation) << "taken " << c.starterTaken << " ran out " << c.ranOut << " day " << c.day;
        // The old strip is destroyed and a frame passes before the next row builds its own.
        GameObject::Destroy(&m->gameObject);
        Step();
    }
}

TEST_F(OfferStripTest, TakingTheShownOfferBringsTheNextAtOnceAndAnEmptiedStripStaysHidden) {
    PrefStore::SetInt("Day", 5);
    IAPOfferManager* m = Strip({{&gems, 0}, {&coins, 0}});
    Step();
    ASSERT_EQ(Rotation(m).size(), 2u);
    EXPECT_TRUE(m->rotating);
    // Both pointers are taken now because cutting an offer shortens the rotation, after which the
    // indices no longer name the same offers.
    IAPOffer* first = m->offersRotation[0].get();
    IAPOffer* second = m->offersRotation[1].get();
    EXPECT_EQ(Alpha(first), 1.f);
    EXPECT_EQ(Alpha(second), 0.f);

    // No step follows, so the next offer must be fully visible by the time the call returns,
    // without waiting for a fade.
    m->OfferCutOff(first);
    EXPECT_EQ(m->Shown(), second);
    EXPECT_EQ(Alpha(second), 1.f);
    EXPECT_FALSE(first->gameObject.activeSelf());

    m->OfferCutOff(second);
    EXPECT_EQ(m->Shown(), nullptr);
    EXPECT_FALSE(m->gameObject.activeSelf());
    EXPECT_FALSE(m->rotating);
    Step(600);  // well past a rotation's wait and moves: nothing advances through the empty list
    EXPECT_EQ(m->activeOffer, 0);
    EXPECT_FALSE(m->gameObject.activeSelf());

    // Every pack taken before the scene starts: no offer shows and no rotation runs.
    gems.SetPurchased(true);
    // Both packs are consumable, yet marking them purchased keeps them out: the strip goes by the
    // purchased flag here, not by the kind of pack.
    coins.SetPurchased(true);
    IAPOfferManager* none = Strip({{&gems, 0}, {&coins, 0}});
    Step(3);
    EXPECT_TRUE(none->offersRotation.empty());
    EXPECT_FALSE(none->gameObject.activeSelf());
    EXPECT_FALSE(none->rotating);
}

// Day 3 matches `showDay` and day 4 is one past it, which shows that the card opens on that exact
// day and not from it onwards.
TEST_F(OfferStripTest, AutoShowOpensTheCardOnItsDayAndNeverTakesThePack) {
    for (int day : {3, 4}) {
        PrefStore::DeleteAll();
        PrefStore::SetInt("Day", day);
        // Reports collect in a shared outbox; without this the one from day 3 would be counted
        // again on day 4.
        AnalyticsOutbox::Instance().ForgetReports();
        IAPOfferManager* m = Strip({{&starter, 0}});
        IAPOffer* offer = m->offers[0].get();
        // Set before the first step, so the offer already has them when it starts.
        offer->autoShow = true;
        offer->showDay = 3;
        Step(90);  // 1.8 s: past the card's 0.1 s and 1.5 s waits
        EXPECT_EQ(offer->card->activeSelf(), day == 3) << "day " << day;
        EXPECT_EQ(sheets, 0) << "no purchase was asked for";
        EXPECT_FALSE(starter.isPurchased());
        int shown = 0;
        for (const auto& r : AnalyticsOutbox::Instance().Reports())
            shown += r.name.find("personal_option_shown") != std::string::npos;
        EXPECT_EQ(shown, day == 3 ? 1 : 0);
        GameObject::Destroy(offer->card.get());
        GameObject::Destroy(&m->gameObject);
        Step();
    }
}

TEST_F(PremiumShopTest, TheStoreCommandSetsTheNextAnswer) {
    ShopAutomation::Register();
    Automation driver;
    struct Case {
        const char* line;
        bool ok;
        std::optional<Store::Result> next;
    };
    // The rows build on each other: the refused "maybe" must leave the answer set by "confirm" in
    // place, hence Success in its row, and null then clears it.
    const Case cases[] = {{R"({"cmd":"store","next":"cancel"})", true, Store::Result::Cancel},
                          {R"({"cmd":"store","next":"fail"})", true, Store::Result::Failure},
                          {R"({"cmd":"store","next":"confirm"})", true, Store::Result::Success},
                          {R"({"cmd":"store","next":"maybe"})", false, Store::Result::Success},
                          {R"({"cmd":"store","next":null})", true, std::nullopt}};
    for (const Case& c : cases) {
        const nlohmann::json answer = nlohmann::json::parse(driver.HandleLine(c.line));
        // The default is the opposite of what is expected, so an answer with no "ok" field fails
        // the check.
        EXPECT_EQ(answer.value("ok", !c.ok), c.ok) << c.line;
        EXPECT_EQ(store.next, c.next) << c.line;
    }
    // The preset answers the next purchase once, without the sheet.
    driver.HandleLine(R"({"cmd":"store","next":"cancel"})");
    auto* shop = GameObject::Create("MarketIAP")->AddComponent<MarketIAP>();
    Step();
    MarketIAP::OnPurchase.Invoke(&starter);
    EXPECT_EQ(sheets, 0);
    EXPECT_FALSE(starter.isPurchased());
    EXPECT_EQ(shop->lastMessage(), MarketIAP::cancelText);
    // The preset was used up by the first purchase, so this one reaches the sheet, which confirms
    // it.
    MarketIAP::OnPurchase.Invoke(&starter);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(starter.isPurchased());
}

// Checks both ends of the popup's life: it listens to the event after its first step, and its
// listener is gone once the object is destroyed.
TEST_F(PremiumShopTest, TheCurrencyPopupShowsTheMissingCurrencyWhileTheSceneLasts) {
    GameObject* root = GameObject::Create("IAPPopup");
    auto* popup = root->AddComponent<IAPPopup>();
    popup->view = GameObject::Create("View", &root->transform);
    popup->card = GameObject::Create("Card", &popup->view->transform);
    popup->text = GameObject::Create("Currency", &popup->card->transform)->AddComponent<Text>();
    for (const char* name : {"Coins", "Gems"})
        popup->iAPSCategory.push_back({name, GameObject::Create(name, &popup->card->transform)});
    popup->view->SetActive(false);
    Step();
    EXPECT_EQ(IAPPopup::OnCurrencyNeeded.Count(), 1);

    IAPPopup::OnCurrencyNeeded.Invoke(MarketItemType::Currency::Gems);
    EXPECT_TRUE(popup->view->activeSelf());
    EXPECT_EQ(popup->text->text, "Gems");
    EXPECT_FALSE(popup->iAPSCategory[0].parent->activeSelf());
    EXPECT_TRUE(popup->iAPSCategory[1].parent->activeSelf());
    int shown = 0;
    for (const auto& r : AnalyticsOutbox::Instance().Reports())
        shown += r.name == "[window] gems_not_enough_popup_shown";
    EXPECT_EQ(shown, 1);

    popup->Close();
    // 30 steps of 0.02 s are 0.6 s, enough for the shrink to finish and hide the view.
    Step(30);  // the 0.4 s shrink
    EXPECT_FALSE(popup->view->activeSelf());
    GameObject::Destroy(root);
    Step();
    EXPECT_EQ(IAPPopup::OnCurrencyNeeded.Count(), 0) << "the market no longer finds a popup to open";
}

// Uses a pack from the shipped content instead of a made-up one, so the content path and the
// sprites have to be set up before the pack is looked up.
TEST_F(PremiumShopTest, ACharacterPackIsSavedAsOwnedUnderItsAssetName) {
    Files::SetContentPath(TILECAFE_SOURCE_CONTENT);
    if (!Sprites::loaded()) Sprites::Load(TILECAFE_SOURCE_CONTENT);
    InAppShopItem* pack = InAppShopItem::Find("SeasideFriends");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->assetName, "SeasideFriends");
    auto* shop = GameObject::Create("MarketIAP")->AddComponent<MarketIAP>();
    Step();
    // Establishes that no pack file exists yet, so the one found after the grant can only come
    // from HandleIAPContent.
    ASSERT_EQ(ClientPacksData::Instance.get(), nullptr);
    // Called directly, past the store and its sheet: granting the content is by itself enough to
    // mark the pack purchased.
    shop->HandleIAPContent(*pack);
    ASSERT_NE(ClientPacksData::Instance.get(), nullptr) << "the pack file is made when the scene has none";
    EXPECT_EQ(ClientPacksData::Instance->packs.clientPacks, std::vector<std::string>{"SeasideFriends"});
    EXPECT_EQ(pack->characterImages.size(), 2u);
    EXPECT_EQ(ClientPacksData::Instance->GetPurchasedPacksSprites(), pack->characterImages);
    EXPECT_TRUE(pack->isPurchased());
    EXPECT_EQ(Wallet::Instance->gems, 20);
}
