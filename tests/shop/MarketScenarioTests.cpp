// A player from day 3 to day 12 through the automation driver: buys an ingredient, a decor item, a
// station and an upgrade in the market; the next mornings show them; orders use them and pay the
// upgraded price; a restart keeps everything.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/CafeBot.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;
using namespace CafeBot;

constexpr const char* kMarket = "Overlay/MarketPanel/Window/Card/";

class Player : public GameProcess {
public:
    explicit Player(const std::string& dataDir) : GameProcess(dataDir, {"--seed", "11", "--fps", "30"}) {}
    int Pref(const std::string& key) {
        json a = Send({{"cmd", "prefs.get"}, {"key", key}});
        return a.value("exists", false) && a["value"].is_number_integer() ? a["value"].get<int>() : -1;
    }
    int ItemUnlockSounds() {
        int n = 0;
        for (const auto& e : Send({{"cmd", "audio"}}).value("events", json::array()))
            if (e.value("name", std::string()) == "ItemUnlock") ++n;
        return n;
    }
    // Buys the catalogue item `asset` from the tab `tab` of the open market by tapping its row.
    void Buy(const std::string& tab, const std::string& asset) {
        Tap(kMarket + std::string("Tabs/") + tab);
        Step(0.4f);
        for (int row = 1; row < 12; ++row) {
            const std::string path = std::string(kMarket) + "List/Items/ItemHolder#" + std::to_string(row);
            if (Fields(path, "MarketItemHolder").value("_marketItem", json()) != asset) continue;
            EXPECT_EQ(Tap(path + "/BuyButton").value("hit", json()), path + "/BuyButton") << asset;
            Step(1.8f);
            return;
        }
        std::string rows;
        for (int row = 1; row < 12; ++row)
            rows += Fields(std::string(kMarket) + "List/Items/ItemHolder#" + std::to_string(row), "MarketItemHolder")
                        .value("_marketItem", json())
                        .dump() +
                    " ";
        ADD_FAILURE() << asset << " is not in the " << tab << " tab; the rows show " << rows;
    }
};

struct Seen {
    std::set<int> ingredients;
    std::set<std::string> meals;
    int waffleOrders = 0;
    int wafflesPricedRight = 0;  // base price as upgraded plus the wanted ingredients
};

// One cafe day from the morning screen to the tile-match and back, serving whoever orders.
void PlayDay(Player& game, Seen& seen, int waffleBase, const json& ingredientPrices) {
    game.Tap("Overlay/MorningScreen/StartFrame/StartButton");
    game.Step(2);
    if (game.Active("Overlay/PurchaseDemo")) {
        const char* next = "Overlay/PurchaseDemo/ToNextButton";
        for (int i = 0; i < 60 && !game.Fields(next, "Button").value("interactable", false); ++i) game.Step(0.5f);
        game.Step(1.2f);
        game.Tap(next);
    }
    game.Step(3);
    for (int round = 0; round < 500 && !game.Active("Overlay/LevelFinishPanel"); ++round) {
        const json client = game.Fields("Client", "Client");
        const json orders = client.value("orders", json::array());
        if (client.value("animating", true) || orders.empty()) {
            if (!TalkThrough(game)) game.Step(0.5f);
            continue;
        }
        for (const json& order : orders) {
            const std::string meal = order.value("mealType", std::string());
            seen.meals.insert(meal);
            int cost = 0;
            const json wanted = order.value("mealIngredients", json::array());
            for (size_t g = 0; g < wanted.size(); ++g)
                if (wanted[g].is_boolean() && wanted[g].get<bool>()) {
                    seen.ingredients.insert(static_cast<int>(g));
                    cost += ingredientPrices[g].get<int>();
                }
            if (meal == "Waffle") {
                ++seen.waffleOrders;
                if (order.value("mealCost", 0) >= waffleBase + cost) ++seen.wafflesPricedRight;
            }
        }
        CookAndServe(game, orders[0]);
    }
    ASSERT_TRUE(game.Active("Overlay/LevelFinishPanel"));
    game.Step(1.5f);
    game.Tap("Overlay/LevelFinishPanel/Card/Buttons/ContinueButton");
    ASSERT_TRUE(game.Send({{"cmd", "until"}, {"scene", 2}, {"timeout", 30}}).value("ok", false));
    // The tile-match level between two cafe days is won at once: what counts here is the cafe.
    game.Step(1);
    game.SetInt("MahjongCompleted", 1);
    game.Ok({{"cmd", "load"}, {"scene", 3}});
    game.Step(1.5f);
}

json Prices(Player& game) { return game.Fields("CafeManagers", "MealCostManeger")["productData"]; }

TEST(MarketScenario, FromDayThreeToDayTwelveThePurchasesShowServeAndLast) {
    TempFolder data;
    Seen seen;
    {
        Player game(data / "save");
        ASSERT_TRUE(game.ok());
        game.Step(0.2f);
        // No house ads between the scenes: this player is here for the market.
        game.Ok({{"cmd", "ads"}, {"available", false}});
        TodaysRewardTaken(game);
        for (const char* key : {"TutorComplete", "TutorBoosterComplete", "TutorMarketComplete", "MahjongCompleted"})
            game.SetInt(key, 1);
        game.SetInt("Day", 3);
        game.SetInt("Coins", 110);
        game.Ok({{"cmd", "load"}, {"scene", 3}});
        game.Step(1);
        for (int day = 3; day <= 12; ++day) {
            SCOPED_TRACE("day " + std::to_string(day));
            ASSERT_EQ(game.Pref("Day"), day);
            const int unlocksBefore = game.ItemUnlockSounds();
            if (day == 3 || day == 6 || day == 9) {
                ASSERT_TRUE(game.Active("Overlay/MorningScreen/MarketButton"));
                EXPECT_EQ(game.Tap("Overlay/MorningScreen/MarketButton").value("hit", json()),
                          "Overlay/MorningScreen/MarketButton");
                game.Step(1.5f);
                if (day == 3) {
                    game.Buy("Ingredients", "Tomato");
                    game.Buy("Decor", "Cactus");
                } else if (day == 6) {
                    game.Buy("Cookware", "ChocoWaffleIron");
                } else {
                    game.Buy("Cookware", "WaffleIron");
                }
                game.Tap(std::string(kMarket) + "CloseButton");
                game.Step(1.5f);
            }
            const json prices = Prices(game);
            PlayDay(game, seen, prices["meals"][0].get<int>(), prices["ingredients"]);
            // Bought in the morning, shown when the market closed and the day opened.
            const int shown = game.ItemUnlockSounds() - unlocksBefore;
            if (day == 3) {
                EXPECT_GE(shown, 2);  // the tomato station and the cactus
            } else if (day == 6) {
                EXPECT_GE(shown, 1);  // the chocolate waffle iron
            }
        }
        EXPECT_EQ(game.Pref("Day"), 13);
        EXPECT_EQ(game.Pref("Tomato_purchased"), 1);
        EXPECT_EQ(game.Pref("Choco Waffle Iron_purchased"), 1);
        EXPECT_EQ(game.Pref("Waffle Iron_level"), 2);
        EXPECT_EQ(game.Pref("AdditionalCafeTime"), 15);
        EXPECT_EQ(game.Send({{"cmd", "prefs.get"}, {"key", "PlantPot"}}).value("value", json()), "Cactus");
        EXPECT_EQ(Prices(game)["meals"][0], 7);  // the waffle, 6 as shipped, +1 for the upgrade
        game.Ok({{"cmd", "quit"}});
        game.WaitExit();
    }
    EXPECT_TRUE(seen.ingredients.count(4)) << "no order asked for the tomato";
    EXPECT_TRUE(seen.meals.count("ChocoWaffle")) << "no order asked for a chocolate waffle";
    EXPECT_GT(seen.waffleOrders, 0);
    EXPECT_EQ(seen.wafflesPricedRight, seen.waffleOrders);

    // A restart finds the cafe as it was left.
    Player again(data / "save");
    ASSERT_TRUE(again.ok());
    again.Step(0.2f);
    TodaysRewardTaken(again);
    again.Ok({{"cmd", "load"}, {"scene", 3}});
    again.Step(1);
    EXPECT_TRUE(again.Active("Choco Waffle Iron"));
    EXPECT_TRUE(again.Active("Tomato/Ingredient"));
    EXPECT_FALSE(again.Active("Tomato/Lock"));
    EXPECT_EQ(again.Fields("Decor/PlantPot", "SpriteRenderer").value("sprite", json()), "DecorCactus");
    EXPECT_EQ(Prices(again)["meals"][0], 7);
    EXPECT_EQ(again.Fields("Decor/PlantPot", "DecorManager").value("savedParam", json()), "Cactus");
}
}  // namespace
