// The market rows: one action state per item, the property line, the price, and the buy button's
// purchase rule.
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/MarketPanelBuilder.h"
#include "shop/CookwareManager.h"
#include "shop/IAPPopup.h"
#include "shop/MarketItemHolder.h"
#include "shop/MarketScene.h"

namespace {
using nlohmann::json;

// Each test calls Start() before Row(), since the row is built under the running market's
// transform.
class Rows : public MarketScene {
protected:
    MarketItemHolder* Row() {
        MarketItemHolder* row = MarketPanelBuilder::BuildRow(market->transform);
        Step();
        return row;
    }
    // Writes one word for each active part, in a fixed order and with a trailing space. Comparing
    // the whole string with "buy " therefore also proves that the blocker, the use button and the
    // label are hidden.
    static std::string State(const MarketItemHolder& row) {
        std::string shown;
        if (row.buttonBlocker->activeSelf()) shown += "locked ";
        if (row.button->activeSelf()) shown += "buy ";
        if (row.buttonUse->activeSelf()) shown += "use ";
        if (row.textInUse->activeSelf()) shown += "label ";
        return shown;
    }
    static std::string LabelText(const MarketItemHolder& row) {
        return row.textInUse->GetComponentInChildren<Text>(true)->text;
    }
};

// An ownedLevel of 0 means owned but without upgrades, which is how the lamp is owned. An empty
// inUse leaves the slot unset, and a null label skips the check of the label's words.
struct StateCase {
    const char* what;
    json item;
    int playerLevel;
    int ownedLevel;  // -1: not owned by key
    const char* inUse;
    const char* state;
    const char* label;
};

TEST_F(Rows, EachItemShowsExactlyOneState) {
    const json lamp = {{"itemName", "Lamp"},   {"type", "Decor"},   {"subType", "Lights"}, {"bonusType", "TipsBonus"},
                       {"bonusMultiplier", 2}, {"costList", {150}}, {"levelRequired", 5},  {"isAddBonus", true}};
    // Three costs make level 3 the cap. At level 2 the price 300 is still ahead, so the row sells
    // an upgrade; at level 3 no price is left. The required level 2 is below the player's 3 in
    // both cases, so the lock plays no part.
    const json pot = {{"itemName", "Pot"},   {"type", "Cookware"},          {"listId", 5},
                      {"upgradeable", true}, {"costList", {100, 200, 300}}, {"upgradeBonusList", {2, 4}},
                      {"levelRequired", 2}};
    // The gift case fixes the order of the rules: the lamp needs level 5 and the player has 3, yet
    // ownership wins over the lock and the row offers "use".
    const StateCase cases[] = {
        {"locked by level", lamp, 3, -1, "", "locked ", nullptr},
        {"for sale", lamp, 5, -1, "", "buy ", nullptr},
        {"a gift above the player's level", lamp, 3, 0, "", "use ", nullptr},
        {"in use", lamp, 5, 0, "Item", "label ", "In use"},
        {"an upgrade", pot, 3, 2, "", "buy ", nullptr},
        {"at the level cap", pot, 3, 3, "", "label ", "LVL MAX"},
    };
    for (const StateCase& c : cases) {
        MarketItem* item = Item("Item", c.item);
        Start();
        PrefStore::SetInt("Level", c.playerLevel);
        if (c.ownedLevel >= 0) {
            CookwareManager::RegisterPurchase(item->itemName);
            // Written after RegisterPurchase() so that the level from the table is the last one
            // stored. Ownership goes by the display name, here "Lamp" or "Pot", not by the asset
            // name "Item".
            PrefStore::SetInt(item->itemName + "_level", c.ownedLevel);
        }
        // The slot's key is the lamp's subType and its value is the asset name "Item", not the
        // display name "Lamp".
        if (*c.inUse) PrefStore::SetString("Lights", c.inUse);
        MarketItemHolder* row = Row();
        row->SetItemParams(item);
        EXPECT_EQ(State(*row), c.state) << c.what;
        if (c.label) {
            EXPECT_EQ(LabelText(*row), c.label) << c.what;
        }
        // GetCost() gives -1 once no price is left, as for the pot at level 3. That number must
        // not reach the player as a price.
        EXPECT_NE(row->cost->text, "-1") << c.what;
        // TearDown() runs once per test, not once per case. Without these two calls the next case,
        // which reuses the asset name "Item", would start with the ownership and slot saved by
        // this one.
        Engine::Reset();
        PrefStore::DeleteAll();
    }
}

TEST_F(Rows, ALevelFiveItemAtLevelThreeShowsItsBlockerWithFive) {
    MarketItem* item = Item(
        "Oven", {{"itemName", "Oven"}, {"type", "Cookware"}, {"listId", 3}, {"costList", {300}}, {"levelRequired", 5}});
    Start();
    PrefStore::SetInt("Level", 3);
    MarketItemHolder* row = Row();
    row->SetItemParams(item);
    EXPECT_TRUE(row->buttonBlocker->activeSelf());
    // The blocker names the level the item needs, 5, not the player's own 3.
    EXPECT_EQ(row->targetLevel->text, "5");
}

TEST_F(Rows, CookwareAtLevelTwoOfThreeShowsBothPricesAndTheThirdCost) {
    MarketItem* pot = Item("Pot", {{"itemName", "Pot"},
                                   {"type", "Cookware"},
                                   {"listId", 5},
                                   {"upgradeable", true},
                                   {"costList", {100, 200, 300}},
                                   {"upgradeBonusList", {2, 4}}});
    Start();
    CookwareManager::RegisterPurchase("Pot");
    // Writing the level directly skips the price rises that real upgrades would bring, so meal 5
    // still has its starting price of 15.
    PrefStore::SetInt("Pot_level", 2);
    MarketItemHolder* row = Row();
    row->SetItemParams(pot);
    EXPECT_EQ(row->title->text, "Pot lvl 2");
    EXPECT_TRUE(row->useCostUpPanel);
    EXPECT_TRUE(row->costUpPanel->activeSelf());
    EXPECT_EQ(row->propertyField->text, "Meal cost: ");
    EXPECT_EQ(row->costUpPanelT1->text, "15");  // the fake price list: meal 5 costs 15
    // The second price is a preview: 15 now plus 4, the bonus for leaving level 2 (the second
    // entry of upgradeBonusList). The cost below follows the same level: the third entry of
    // costList, 300.
    EXPECT_EQ(row->costUpPanelT2->text, "19");
    EXPECT_EQ(row->cost->text, "300");
    EXPECT_TRUE(row->button->activeSelf());
}

TEST_F(Rows, PropertyLines) {
    struct Case {
        json item;
        const char* text;
        bool icon;
    };
    // A zero multiplier still prints a line, "none", while isAddBonus false leaves the text empty;
    // both hide the icon. The waffle time is given in tenths of a second, so 25 reads as 2.5 s.
    // The last two lines take their numbers from the fake price list: ingredient 4 costs 2 + 4 = 6
    // and meal 2 costs 10 + 2 = 12.
    const Case cases[] = {
        {{{"type", "Decor"}, {"bonusType", "TipsBonus"}, {"bonusMultiplier", 0}, {"isAddBonus", true}},
         "Property: none",
         false},
        {{{"type", "Decor"}, {"bonusType", "TipsBonus"}, {"bonusMultiplier", 2}, {"isAddBonus", true}},
         "Property: \nBonus tips +2",
         true},
        {{{"type", "Decor"}, {"bonusType", "TipsBonus"}, {"bonusMultiplier", 2}, {"isAddBonus", false}}, "", false},
        {{{"type", "Decor"}, {"bonusType", "CoffeeSpots"}, {"bonusMultiplier", 2}, {"isAddBonus", true}},
         "Property: \nSpots for cups: 2",
         true},
        {{{"type", "Decor"}, {"bonusType", "WaffleCookTime"}, {"bonusMultiplier", 25}, {"isAddBonus", true}},
         "Property: \nCook time: 2.5 s",
         true},
        {{{"type", "Ingredients"}, {"listId", 4}}, "Ingredient cost: 6", true},
        {{{"type", "Cookware"}, {"listId", 2}}, "Meal cost: 12", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        json fields = c.item;
        fields["costList"] = {10};
        // A new asset name for each case (P0, P1 and so on) keeps the lookup from meeting an
        // earlier case's fields.
        MarketItem* item = Item("P" + std::to_string(n++), fields);
        Start();
        MarketItemHolder* row = Row();
        row->SetItemParams(item);
        EXPECT_EQ(row->propertyField->text, c.text);
        EXPECT_EQ(row->propertyImage->gameObject.activeSelf(), c.icon) << c.text;
        Engine::Reset();
    }
}

TEST_F(Rows, BuyingWithExactlyThePriceLeavesNothing) {
    MarketItem* tomato = Item("Tomato",
                              {{"itemName", "Tomato"}, {"type", "Ingredients"}, {"listId", 4}, {"costList", {40}}});
    // The balance equals the price, 40, so this is the edge of the rule: a check that asked for
    // more than the price would refuse the sale.
    Start({{tomato}}, 40);
    MarketItemHolder* row = Row();
    market->ActivateShopPanel();  // buying goes through the open panel
    row->SetItemParams(tomato);
    row->Buy();
    EXPECT_EQ(wallet->coins, 0);
    // The saved balance must follow the wallet. The fallback of -1 tells a missing key apart from
    // a stored zero.
    EXPECT_EQ(PrefStore::GetInt("Coins", -1), 0);
    EXPECT_TRUE(CookwareManager::CheckPurchase("Tomato"));
    // SetItemParams() is not called again after the purchase, so the row must have refreshed
    // itself.
    EXPECT_EQ(State(*row), "label ");
}

TEST_F(Rows, WithoutEnoughMoneyNothingIsTakenAndTheCurrencyOfferIsAsked) {
    MarketItem* cat = Item(
        "Cat",
        {{"itemName", "Cat"}, {"type", "Decor"}, {"subType", "Cat"}, {"costList", {15}}, {"currencyType", "Gems"}});
    // The cat costs 15 gems and the player is one short, with 500 coins at hand. The coins would
    // cover the number 15, so the test also shows that one currency does not stand in for the
    // other.
    Start({{}, {cat}}, 500, 14);
    std::vector<MarketItemType::Currency> asked;
    Connection onCurrencyNeeded = IAPPopup::OnCurrencyNeeded.Add(
        [&asked](MarketItemType::Currency c) { asked.push_back(c); });
    MarketItemHolder* row = Row();
    market->ActivateShopPanel();
    row->SetItemParams(cat);
    row->Buy();
    // The handler writes to a local vector through a reference and the event is static, so it is
    // disconnected before the ASSERT below can leave the test early.
    onCurrencyNeeded.Disconnect();
    EXPECT_EQ(wallet->gems, 14);
    EXPECT_EQ(wallet->coins, 500);
    EXPECT_FALSE(CookwareManager::CheckPurchase("Cat"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], MarketItemType::Currency::Gems);
}

TEST_F(Rows, AtTheLevelCapTheBuyButtonPaysNothingAndUpgradesNothing) {
    MarketItem* pot = Item("Pot", {{"itemName", "Pot"},
                                   {"type", "Cookware"},
                                   {"listId", 5},
                                   {"upgradeable", true},
                                   {"costList", {100, 200}},
                                   {"upgradeBonusList", {2}}});
    // Both costs are spent at level 2, so the price is -1, which 50 coins would cover. A purchase
    // rule that compared only the balance would go through here and turn 50 into 51.
    Start({{}, {}, {pot}}, 50);
    CookwareManager::RegisterPurchase("Pot");
    PrefStore::SetInt("Pot_level", 2);
    MarketItemHolder* row = Row();
    market->ActivateShopPanel();
    row->SetItemParams(pot);
    row->Buy();  // as a stale button would
    EXPECT_EQ(wallet->coins, 50);
    EXPECT_EQ(PrefStore::GetInt("Pot_level", 0), 2);
    EXPECT_EQ(prices->GetMealCost(5), 15);
    EXPECT_EQ(LabelText(*row), "LVL MAX");
}
}  // namespace
