/*
 * Checks in a built café scene how purchases, stored choices and events change what the player
 * sees: sprites, level badges, timers, and flying hearts and coins. The scene tests store the
 * PrefStore keys that the scene reads, call Build, trigger a change through a direct call or an
 * event, and step the engine until the transforms and sprites can be read. Two tests need no scene
 * and work on CookwareManager's records alone. PrefStore is the shared state, so keys that shape
 * the scene go in before Build, and OpenDay comes after it.
 */
#include "cafe/CafeScene.h"
#include "cafe/CarsController.h"
#include "cafe/CoffeeSpot.h"
#include "cafe/CookingTimer.h"
#include "cafe/DecorManager.h"
#include "cafe/HeartFlowEffect.h"
#include "cafe/MoneyFlowEffect.h"
#include "cafe/StationLevelBadge.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/CookwareManager.h"
#include "shop/InAppShopItem.h"
#include "shop/MarketIAP.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"

namespace {
class Dressing : public CafeScene {};

TEST_F(Dressing, AFirstStartWritesTheBaseCupPlateAndBowl) {
    Build();
    // Building the scene writes no default: the key is still missing here and appears only once
    // the day opens.
    EXPECT_FALSE(PrefStore::HasKey("Cups"));
    OpenDay();
    EXPECT_EQ(PrefStore::GetString("Cups"), "BaseCup");
    EXPECT_EQ(PrefStore::GetString("Plate"), "BasePlate");
    EXPECT_EQ(PrefStore::GetString("RamenBowl"), "BaseBowl");  // the market's slot for bowls
    const MarketItem* cup = Content::Load<MarketItem>("MarketItems/", "BaseCup");
    // Index 1 is read below, so the item must exist and hold at least two images; the assert ends
    // the test before a null pointer or a short list is used.
    ASSERT_TRUE(cup && cup->additionalImages.size() > 1);
    EXPECT_EQ(sm->GetMealSprite(1), cup->additionalImages[1]);
}

TEST_F(Dressing, ReplacingTheLightsInUseSwapsTheirBonus) {
    Content::Override("MarketItems/WarmLights",
                      {{"itemName", "Warm Lights"}, {"bonusType", "TipsBonus"}, {"bonusMultiplier", 2}});
    Content::Override("MarketItems/StarLights",
                      {{"itemName", "Star Lights"}, {"bonusType", "TipsBonus"}, {"bonusMultiplier", 3}});
    PrefStore::SetInt("TipsBonus", 5);  // from elsewhere
    // In both rounds the bonus is registered before the object, so when the second bonus comes in,
    // the Lights slot still names WarmLights.
    CookwareManager::RegisterUsedObjectsBonus("TipsBonus", 2, "Lights");
    CookwareManager::RegisterUsedObjects("Lights", "WarmLights");
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 7);
    CookwareManager::RegisterUsedObjectsBonus("TipsBonus", 3, "Lights");
    CookwareManager::RegisterUsedObjects("Lights", "StarLights");
    // The old lights' share leaves and the new one enters: 7 - 2 + 3 = 8. Adding without taking
    // back would give 10, and the 5 from elsewhere must survive the swap.
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 8);
    EXPECT_EQ(CookwareManager::CheckUsedObjects("Lights"), "StarLights");
}

TEST_F(Dressing, PurchasesAndLevels) {
    EXPECT_FALSE(CookwareManager::CheckPurchase("Warm Lights"));
    CookwareManager::RegisterPurchase("Warm Lights");
    EXPECT_TRUE(CookwareManager::CheckPurchase("Warm Lights"));
    // Purchases are recorded under the display name with its space, while this check takes the
    // object name, so the item must be loadable to lead from WarmLights to Warm Lights.
    Content::Override("MarketItems/WarmLights", {{"itemName", "Warm Lights"}});
    EXPECT_TRUE(CookwareManager::CheckPurchaseByObjName("WarmLights"));
    CookwareManager::UpgradeItemLevel("Oven");
    CookwareManager::UpgradeItemLevel("Oven");
    EXPECT_EQ(CookwareManager::CheckUpgrdeLevel("Oven"), 2);
    // At level 2 a limit of 3 leaves room for one more upgrade, and a limit of 2 does not: a level
    // equal to the limit counts as reached.
    EXPECT_TRUE(CookwareManager::CheckUpgrdeLimit("Oven", 3));
    EXPECT_FALSE(CookwareManager::CheckUpgrdeLimit("Oven", 2));
}

// What is bought shows in the room: a machine's upgrade puts its level by the machine, at once when
// bought in the morning, and the table in use dresses the counter.
TEST_F(Dressing, BoughtUpgradesAndTablesShowInTheRoom) {
    // These records go in before Build, so that the scene comes up with the machine owned at level
    // 1.
    PrefStore::SetInt("Coffee Machine_purchased", 1);
    PrefStore::SetInt("Coffee Machine_level", 1);
    PrefStore::SetInt("initial_purchases", 1);
    Build();
    auto* shown = Station("Coffee Machine")->GetComponent<StationLevelBadge>();
    ASSERT_NE(shown, nullptr);
    GameObject* badge = shown->badge.get();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->activeSelf()) << "a machine as it came shows no level";
    MarketItem* coffee = MarketItem::Find("CoffeeMachine");
    ASSERT_NE(coffee, nullptr);
    // The level is raised first and the purchase announced after, so a listener already reads 1 +
    // 1 = 2. No frame is stepped before the checks: the badge must react within the event itself.
    CookwareManager::UpgradeItemLevel(coffee->itemName);
    MarketManager::OnPurchase.Invoke(coffee);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(Search(*badge, "Level")->GetComponent<Text>()->text, "2");

    const Sprite* before = Named("Counter")->GetComponent<SpriteRenderer>()->sprite;
    PrefStore::SetString("Tables", "BaseTable");
    // The stored table is applied by this direct call, and the new sprite is expected without a
    // frame in between.
    Named("Counter")->GetComponent<DecorManager>()->CheckSprite();
    const Sprite* after = Named("Counter")->GetComponent<SpriteRenderer>()->sprite;
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->name, "CounterSage");
}

TEST_F(Dressing, CoffeePlacesBeyondTheUsableOnesAreShaded) {
    PrefStore::SetInt("CoffeeSpots", 2);
    Build();
    auto* spots = Named("CoffeeSpots")->GetComponent<CoffeeSpot>();
    ASSERT_EQ(spots->spaces.size(), 3u);
    EXPECT_FLOAT_EQ(spots->spaces[0]->color.a, 1);
    EXPECT_FLOAT_EQ(spots->spaces[1]->color.a, 1);
    // With two usable places of three, indices 0 and 1 keep full alpha and only index 2 is dimmed.
    EXPECT_FLOAT_EQ(spots->spaces[2]->color.a, 0.39215687f);
}

TEST_F(Dressing, AShortTimerPunchesAtOnceAndHidesWhileStillFilling) {
    Build();
    CookingTimer* timer = Station("Waffle Iron")->timer;
    // The timer gets 0.35 s after being shown before its fill starts. The checks below then fall
    // 0.14 s, 0.26 s and 0.66 s after StartTimer.
    timer->ShowTimer();
    StepSeconds(0.35f);
    timer->StartTimer(0.3f);
    StepSeconds(0.14f);
    EXPECT_GE(timer->transform.localScale.x, 1);  // punched at once, not hiding yet
    EXPECT_LT(timer->fill->fillAmount, 1);
    StepSeconds(0.12f);  // 0.26 s: hiding began at 0.2 s while the fill still runs
    // The fill needs 0.3 s, so at 0.26 s it is not full although the scale is already below 1:
    // hiding overlaps the end of the fill instead of waiting for it.
    EXPECT_LT(timer->fill->fillAmount, 1);
    EXPECT_LT(timer->transform.localScale.x, 1);
    StepSeconds(0.4f);
    EXPECT_NEAR(timer->transform.localScale.x, 0, 1e-3);
    EXPECT_FLOAT_EQ(timer->fill->fillAmount, 1);
}

TEST_F(Dressing, AHeartFlightSwellsTheButtonHeartThenItShrinksBack) {
    Build();
    auto* hearts = Named("HeartFlow")->GetComponent<HeartFlowEffect>();
    ASSERT_EQ(hearts->hearts.size(), 8u);
    ASSERT_NE(hearts->buttonHeart, nullptr);
    // Raising the event directly starts the flight without any client being served.
    Client::ServedClientLeaved.Invoke();
    float peak = 1;
    for (int i = 0; i < 85; ++i) {  // 1.7 s: every heart has arrived
        Step();
        // The peak is taken frame by frame because the swelling shrinks again between arrivals, so
        // one reading at the end could miss it.
        peak = std::max(peak, hearts->buttonHeart->transform.localScale.x);
    }
    EXPECT_GT(peak, 1.3f);
    EXPECT_LE(peak, 1.58f + 1e-4f);
    float before = hearts->buttonHeart->transform.localScale.x;
    // There must be more than 0.04 of swelling left, or the shrink measured next would be cut
    // short at the resting size of 1.
    ASSERT_GT(before, 1.1f);
    StepSeconds(0.2f);
    EXPECT_NEAR(before - hearts->buttonHeart->transform.localScale.x, 0.04f, 0.005f);  // 0.2 a second
    // At 0.2 a second, 4 s could take away 0.8, more than the 0.58 the heart may have gained, so
    // this also shows that shrinking stops at 1.
    StepSeconds(4);
    EXPECT_NEAR(hearts->buttonHeart->transform.localScale.x, 1, 0.01f);
}

// A taken pack's coins and gems fly from its announcement to their counters, as a client's pay does.
TEST_F(Dressing, APacksCoinsAndGemsFlyToTheirCounters) {
    Build();
    auto* shop = Named("PremiumShop")->GetComponent<MarketIAP>();
    const InAppShopItem* pack = InAppShopItem::Find("StarterPack");  // coins and gems
    ASSERT_TRUE(shop && pack);
    struct Case {
        const char* counter;
        int currency;
    };
    const Case cases[] = {{"Coins", 0}, {"Gems", 1}};
    GameObject* wallet = Named("Wallet");
    // Filled in the order of the cases, so index k means the same currency in flows, closest, flew
    // and cases.
    std::vector<Transform*> flows;
    for (const Case& c : cases) {
        Transform* found = nullptr;
        for (auto* f : shop->gameObject.GetComponentsInChildren<MoneyFlowEffect>(true))
            if (f->currency == c.currency) found = &f->transform;
        ASSERT_NE(found, nullptr) << c.counter << ": no flight for the pack";
        flows.push_back(found);
    }
    shop->HandleIAPContent(*pack);
    // Starts far beyond any distance in the scene, so the first visible piece replaces it.
    float closest[2] = {1e9f, 1e9f};
    bool flew[2] = {false, false};
    for (int frame = 0; frame < 100; ++frame) {  // 2 s: the delay, the flight and the sparkle
        Step();
        for (size_t k = 0; k < 2; ++k) {
            const Vector3 to = wallet->transform.Find(cases[k].counter)->position();
            for (int i = 0; i < flows[k]->childCount(); ++i) {
                Transform* piece = flows[k]->GetChild(i);
                // Pieces that are not flying are inactive; counting them would let a resting piece
                // pass for a flight or for an arrival.
                if (!piece->gameObject.activeSelf()) continue;
                flew[k] = true;
                closest[k] = std::min(closest[k], Vector3::Distance(piece->position(), to));
            }
        }
    }
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(cases[k].counter);
        EXPECT_TRUE(flew[k]);
        EXPECT_LT(closest[k], 20) << "the pieces reach the counter";
        // Once the 2 s are over, each piece must be hidden again.
        for (int i = 0; i < flows[k]->childCount(); ++i) EXPECT_FALSE(flows[k]->GetChild(i)->gameObject.activeSelf());
    }
}

TEST_F(Dressing, NoCarDrivesByInTheFirstTenSeconds) {
    Build();
    auto* cars = Named("Street")->GetComponent<CarsController>();
    OpenDay();
    StepSeconds(9.9f);
    EXPECT_EQ(cars->carsSent, 0);
    // This brings the time since opening to 20.2 s, by when at least one car must have been sent.
    StepSeconds(10.3f);
    EXPECT_GE(cars->carsSent, 1);
    day->DebugSkipDay();
    int sent = cars->carsSent;
    // Longer than the 20.2 s in which a car had to come, so an unchanged count shows that the
    // traffic stops with the day.
    StepSeconds(25);
    EXPECT_EQ(cars->carsSent, sent);
}
}  // namespace
