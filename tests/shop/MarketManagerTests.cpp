// Buying and using market items: what lands in the saved state (ownership, levels, the item in use
// per slot, bonus totals, the cafe's extra time) and the queue of pack-granted items.
#include <climits>

#include "shell/PlayerLevel.h"
#include "shop/CookwareManager.h"
#include "shop/IAPPopup.h"
#include "shop/MarketItemHolder.h"
#include "shop/MarketScene.h"

namespace {
using nlohmann::json;

// costs[k] is the price of going from level k to k + 1, so the number of costs is the level cap.
// The first purchase brings no bonus, which is why bonuses is one entry shorter than costs.
json Cookware(const char* name, int meal, std::vector<int> costs, std::vector<int> bonuses) {
    return {{"itemName", name},    {"type", "Cookware"}, {"listId", meal},
            {"upgradeable", true}, {"costList", costs},  {"upgradeBonusList", bonuses}};
}
// slot is the saved key that holds the asset name of the item in use, and bonus is the saved key
// of the total that amount is added to. Items with the same slot replace each other.
json Decor(const char* name, const char* slot, const char* bonus, int amount, int cost = 10) {
    return {{"itemName", name},          {"type", "Decor"},    {"subType", slot},   {"bonusType", bonus},
            {"bonusMultiplier", amount}, {"costList", {cost}}, {"isAddBonus", true}};
}
json Ingredient(const char* name, int id, int cost) {
    return {{"itemName", name}, {"type", "Ingredients"}, {"listId", id}, {"costList", {cost}}};
}

class Market : public MarketScene {};

TEST_F(Market, UpgradingCookwareRaisesTheMealPriceByTheBonusOfTheLevelLeft) {
    MarketItem* oven = Item("Oven", Cookware("Oven", 3, {50, 60, 70}, {2, 5}));
    // The wallet starts with no coins and the purchases below still go through: HandlePurchase()
    // grants the item and does not check the balance.
    Start();
    market->HandlePurchase(oven);  // the first purchase adds nothing to the price
    EXPECT_EQ(CookwareManager::CheckUpgrdeLevel("Oven"), 1);
    EXPECT_EQ(prices->GetMealCost(3), 13);
    // Leaving level 1 adds the first bonus, 13 + 2 = 15. The next purchase leaves level 2 and adds
    // the second, 15 + 5 = 20.
    market->HandlePurchase(oven);
    EXPECT_EQ(CookwareManager::CheckUpgrdeLevel("Oven"), 2);
    EXPECT_EQ(prices->GetMealCost(3), 15);
    market->HandlePurchase(oven);
    EXPECT_EQ(prices->GetMealCost(3), 20);
    // At level 3 the three costs are used up, and -1 stands for "no next price".
    EXPECT_EQ(oven->GetCost(), -1);
    // At the cap nothing more happens, whoever asks.
    market->HandlePurchase(oven);
    EXPECT_EQ(CookwareManager::CheckUpgrdeLevel("Oven"), 3);
    EXPECT_EQ(prices->GetMealCost(3), 20);
}

TEST_F(Market, IngredientsAndCookwareLengthenTheDayDecorDoesNot) {
    struct Case {
        json item;
        int extraSeconds;
    };
    const Case cases[] = {{Ingredient("Tomato", 4, 40), 5},
                          {Cookware("Tea Pot", 6, {100, 70}, {1}), 5},
                          {Decor("Cactus", "PlantPot", "ClientMoodBonus", 2), 0}};
    int n = 0;
    for (const Case& c : cases) {
        MarketItem* item = Item("Item" + std::to_string(n++), c.item);
        Start();
        // Starting from 10 rather than zero shows that the purchase adds to the saved time and
        // does not overwrite it.
        PrefStore::SetInt("AdditionalCafeTime", 10);
        market->HandlePurchase(item);
        EXPECT_EQ(PrefStore::GetInt("AdditionalCafeTime", 0), 10 + c.extraSeconds) << item->itemName;
        EXPECT_TRUE(PrefStore::HasKey("PurchaseToday")) << item->itemName;
        EXPECT_TRUE(item->isPurchased);
        Engine::Reset();
        PrefStore::DeleteAll();
    }
    // The cookware case, the second of the three, looked up again by asset name. The preferences
    // were cleared after the loop's last round, so it is unowned and the extra time starts from
    // zero.
    MarketItem* pot = MarketItem::Find("Item1");
    Start();
    market->HandlePurchase(pot);
    market->HandlePurchase(pot);  // the upgrade counts as well
    // Five seconds for the purchase and five for the upgrade.
    EXPECT_EQ(PrefStore::GetInt("AdditionalCafeTime", 0), 10);
}

TEST_F(Market, SwappingDecorKeepsTheBonusTotalsRight) {
    MarketItem* warm = Item("WarmLights", Decor("Warm Lights", "Lights", "TipsBonus", 2));
    MarketItem* star = Item("StarLights", Decor("Star Lights", "Lights", "TipsBonus", 3));
    MarketItem* cactus = Item("Cactus", Decor("Cactus", "PlantPot", "ClientMoodBonus", 4));
    Start();
    // A share of the total that belongs to no decor item. It must survive each swap, so the total
    // cannot simply be set to the bonus of the item in use.
    PrefStore::SetInt("TipsBonus", 1);  // from a quest
    market->HandlePurchase(warm);
    EXPECT_EQ(PrefStore::GetString("Lights"), "WarmLights");
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 3);
    // Star takes the slot from Warm: 3 - 2 + 3 = 4, with the quest's 1 still inside.
    market->HandlePurchase(star);
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 4);
    // Using the item already in the slot must not add its 3 a second time.
    market->UseItem(star);  // the same item again
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 4);
    // Going back reverses the swap: 4 - 3 + 2 = 3. Warm is already owned, so UseItem() is enough.
    market->UseItem(warm);
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 3);
    market->HandlePurchase(cactus);
    EXPECT_EQ(PrefStore::GetInt("ClientMoodBonus"), 4);
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 3);
    EXPECT_EQ(PrefStore::GetString("Lights"), "WarmLights");
}

TEST_F(Market, PackGrantsApplyInOrderAndSurviveItemsAlreadyOwned) {
    MarketItem* a = Item("A", Decor("Lamp A", "Lights", "TipsBonus", 2));
    MarketItem* b = Item("B", Decor("Lamp B", "Lights", "TipsBonus", 5));
    Item("Capped", Cookware("Capped", 1, {10, 20}, {3}));
    Item("Salt", Ingredient("Salt", 7, 30));
    CookwareManager::RegisterPurchase("Capped");
    CookwareManager::UpgradeItemLevel("Capped");
    CookwareManager::UpgradeItemLevel("Capped");  // at its cap of 2
    CookwareManager::RegisterPurchase("Salt");
    CookwareManager::RegisterPurchase("Lamp A");  // owned and not in use
    // Entries are asset names separated by "|", whereas ownership above is registered by display
    // name: "A" here is "Lamp A" there. The two entries before B yield no item and must not stop B
    // from being applied.
    PrefStore::SetString("_IAPRequestMarketItem", "A|Capped|Salt|../Settings/RemoteConfigDefaults|Nowhere|B");
    Start();
    // The fallback "x" would come back if the key were missing, so this checks that the queue is
    // stored as an empty string.
    EXPECT_EQ(PrefStore::GetString("_IAPRequestMarketItem", "x"), "");
    // A was put in use first, then B replaced it: B is in the slot and the total is B's alone.
    EXPECT_EQ(PrefStore::GetString("Lights"), "B");
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 5);
    EXPECT_TRUE(a->isPurchased || CookwareManager::CheckPurchase("Lamp A"));
    EXPECT_TRUE(b->isPurchased);
    EXPECT_EQ(CookwareManager::CheckUpgrdeLevel("Capped"), 2);
    // Meal 1 keeps its starting 11: a grant at the cap adds no bonus. Neither that grant nor the
    // salt already owned adds cafe time.
    EXPECT_EQ(prices->GetMealCost(1), 11);
    EXPECT_EQ(PrefStore::GetInt("AdditionalCafeTime", 0), 0);
    EXPECT_GE(Log::CountContaining("'Nowhere'"), 1);
    // A later start finds nothing left to apply.
    Engine::Reset();
    // The preferences are kept across this restart. If the queue were applied again, B's bonus
    // could be counted twice and the total would leave 5.
    Start();
    EXPECT_EQ(PrefStore::GetInt("TipsBonus"), 5);
}

TEST_F(Market, AGrantRaisedWhileTheMarketRunsIsAppliedAtOnce) {
    Item("Tomato", Ingredient("Tomato", 4, 40));
    Start();
    // The name is stored before the event is raised, because the event carries no item and the
    // queue is the only place to read it from.
    PrefStore::SetString("_IAPRequestMarketItem", "Tomato");
    MarketManager::OnIAPPurchase.Invoke();
    EXPECT_TRUE(CookwareManager::CheckPurchase("Tomato"));
    EXPECT_EQ(PrefStore::GetString("_IAPRequestMarketItem", "x"), "");
}

TEST_F(Market, AuthoredUpgradeableItemsStartAtLevelOneOnce) {
    json owned = Cookware("Waffle Iron", 0, {0, 50, 90}, {1, 2});
    owned["isPurchased"] = true;
    json ownedFlat = Decor("Base Cup", "Cups", "CoffeeCostBonus", 0);
    ownedFlat["isPurchased"] = true;
    MarketItem* iron = Item("WaffleIron", owned);
    MarketItem* cup = Item("BaseCup", ownedFlat);
    for (int start = 0; start < 2; ++start) {
        // Only the engine is reset between the two rounds, so the second start meets the level
        // saved by the first. It must stay at 1 and not climb to 2.
        Start({{}, {cup}, {iron}});
        EXPECT_EQ(CookwareManager::CheckUpgrdeLevel("Waffle Iron"), 1) << start;
        // An item authored as owned but not upgradeable gets no saved purchase record.
        EXPECT_FALSE(CookwareManager::CheckPurchase("Base Cup"));
        Engine::Reset();
    }
}

TEST_F(Market, ANewLevelWithItemsOnSaleShowsTheMarker) {
    MarketItem* late = Item("Late", Ingredient("Late", 7, 90));
    late->levelRequired = 4;
    Start({{late}});
    GameObject* marker = GameObject::Create("New");
    marker->SetActive(false);
    market->newEffect = marker;
    // The item opens at level 4, so reaching 3 leaves the marker off and reaching 4 turns it on.
    PlayerLevel::NewLevel.Invoke(3);
    EXPECT_FALSE(marker->activeSelf());
    PlayerLevel::NewLevel.Invoke(4);
    EXPECT_TRUE(marker->activeSelf());
}
}  // namespace

// Found by fuzzing: a price far past the int range was cast straight from the float.
TEST(MarketItemJson, NumbersPastTheIntRangeAreClamped) {
    MarketItem item;
    // Converting a floating-point value outside the range of int is undefined behaviour in C++, so
    // the limits have to be applied before the cast. 1e300 then ends at INT_MAX and -1e300 at
    // INT_MIN.
    from_json(json::parse(R"({"costList":[10,2.77e44],"listId":1e300,"levelRequired":-1e300,"type":4294967297})"),
              item);
    EXPECT_EQ(item.costList, (std::vector<int>{10, INT_MAX}));
    EXPECT_EQ(item.listId, INT_MAX);
    EXPECT_EQ(item.levelRequired, INT_MIN);
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1, so this also shows that the
    // type does not wrap round into another value.
    EXPECT_EQ(item.type, MarketItemType::MarketItemTypes::Ingredients);
}
