#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "support/CafeBot.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

class Game : public GameProcess {
public:
    explicit Game(const std::string& dataDir) : GameProcess(dataDir, {"--seed", "5", "--fps", "30"}) {
        CafeBot::TodaysRewardTaken(*this);
    }
};

using namespace CafeBot;

// From the morning screen to the accounts and on to the tile-match scene; returns the served count.
int PlayDay(Game& game, bool shots) {
    game.Shot("morning");
    game.Tap("Overlay/MorningScreen/StartFrame/StartButton");
    game.Step(3);
    int served = 0;
    bool shotOrder = false;
    for (int round = 0; round < 400 && !game.Active("Overlay/LevelFinishPanel"); ++round) {
        json client = game.Fields("Client", "Client");
        json orders = client.value("orders", json::array());
        if (client.value("animating", true) || orders.empty()) {
            if (!TalkThrough(game)) game.Step(0.5f);
            continue;
        }
        if (shots && !shotOrder && orders.size() == 3) {
            game.Shot("three_meal_order");
            shotOrder = true;
        }
        CookAndServe(game, orders[0]);
        if (game.Fields("Client", "Client").value("orders", json::array()).size() < orders.size()) ++served;
    }
    EXPECT_TRUE(game.Active("Overlay/LevelFinishPanel"));
    game.Step(1);
    game.Shot("accounts");
    game.Tap("Overlay/LevelFinishPanel/Card/Buttons/ContinueButton");
    EXPECT_TRUE(game.Send({{"cmd", "until"}, {"scene", 2}, {"timeout", 20}}).value("ok", false));
    return served;
}

class CafeScenario : public ::testing::TestWithParam<int> {};

TEST_P(CafeScenario, ABotPlaysADayFromMorningToTheTileMatch) {
    const int dayNumber = GetParam();
    TempFolder data;
    Game game(data.path);
    game.Ok({{"cmd", "prefs.set"}, {"key", "TutorComplete"}, {"int", 1}});
    // The day-2 market tutorial has its own tests.
    game.Ok({{"cmd", "prefs.set"}, {"key", "TutorMarketComplete"}, {"int", 1}});
    game.Ok({{"cmd", "prefs.set"}, {"key", "Day"}, {"int", dayNumber}});
    game.Ok({{"cmd", "prefs.set"}, {"key", "MahjongCompleted"}, {"int", 1}});
    game.Ok({{"cmd", "load"}, {"scene", 3}});
    game.Step(0.5f);
    int coins = game.Send({{"cmd", "prefs.get"}, {"key", "Coins"}}).value("value", 0);
    int served = PlayDay(game, dayNumber == 8);
    EXPECT_GE(served, 3);
    EXPECT_EQ(game.Send({{"cmd", "prefs.get"}, {"key", "Day"}})["value"], dayNumber + 1);
    EXPECT_EQ(game.Send({{"cmd", "prefs.get"}, {"key", "MahjongCompleted"}})["value"], 0);
    EXPECT_GT(game.Send({{"cmd", "prefs.get"}, {"key", "Coins"}}).value("value", 0), coins);
}

INSTANTIATE_TEST_SUITE_P(Days, CafeScenario, ::testing::Values(2, 8));

// Path of the first object with that component (inactive ones included) whose fields pass the test.
template <class Pred>
std::string FindPath(Game& game, const char* component, Pred pred) {
    json found = game.Send({{"cmd", "find"}, {"component", component}, {"all", true}});
    for (const auto& o : found.value("objects", json::array()))
        if (pred(o["fields"])) return o.value("path", std::string());
    return {};
}

// The pizza's ways through the oven by real taps, in the sanitizer build when the tests run there:
// taps on the pizza while it bakes, on the baked pizza before the oven, the oven twice, the pizza
// served. The game must answer to the end and quit cleanly.
TEST(CafePizza, ThePizzaSequencesPlayClean) {
    struct Sequence {
        const char* shows;
        bool tapWhileBaking;
        bool tapBakedFirst;
        bool ovenTwice;
    };
    const Sequence kSequences[] = {{"straight through", false, false, false},
                                   {"tapped while baking", true, false, false},
                                   {"baked pizza tapped before the oven", false, true, true},
                                   {"every wrong tap", true, true, true}};
    for (const Sequence& q : kSequences) {
        TempFolder data;
        Game game(data.path);
        for (const char* key : {"TutorComplete", "MahjongCompleted", "Pizza Oven_purchased", "Pizza Dough_purchased",
                                "Tomato_purchased", "Cheese_purchased", "Mushroom_purchased", "Bacon_purchased"})
            game.SetInt(key, 1);
        game.SetInt("Day", 3);
        game.Ok({{"cmd", "load"}, {"scene", 3}});
        game.Step(0.5f);
        game.Tap("Overlay/MorningScreen/StartFrame/StartButton");
        // The day opens 4.2 s after the tap: the morning screen closes (1.7 s), then the banner (2.5 s).
        game.Step(4.5f);
        game.Tap("Pizza Dough");
        game.Step(1);
        const std::string dough = FindPath(game, "PizzaDough", [](const json&) { return true; });
        ASSERT_FALSE(dough.empty()) << q.shows;
        game.Tap(dough);
        game.Step(0.2f);
        game.Tap(dough);
        game.Step(0.3f);
        auto isPizza = [](const json& f) { return f.value("_type", std::string()) == "Pizza"; };
        const std::string raw = FindPath(game, "MealManager", isPizza);
        ASSERT_FALSE(raw.empty()) << q.shows;
        game.Tap("Tomato");
        game.Step(0.4f);
        game.Tap("Mushroom");
        game.Step(0.4f);
        game.Tap(raw);
        game.Step(0.6f);
        const json oven = game.Fields("Pizza Oven", "PizzaMergeGenerator");
        const std::string pizza = oven.contains("currentMeal") && oven["currentMeal"].is_string()
                                      ? oven["currentMeal"].get<std::string>()
                                      : "";
        ASSERT_FALSE(pizza.empty()) << q.shows << ": the oven took the pizza";
        if (q.tapWhileBaking) {
            game.Tap(pizza);
            game.Step(0.5f);
            const json baking = game.Fields(pizza, "MealManager");
            EXPECT_TRUE(baking.is_object() && baking.value("inOven", false)) << q.shows << ": still in the oven";
            EXPECT_EQ(game.Fields("Client", "Client").value("orderCost", -1), 0) << q.shows << ": not served raw";
        }
        for (int i = 0; i < 40 && !game.Fields("Pizza Oven", "PizzaMergeGenerator").value("mealReady", false); ++i)
            game.Step(0.25f);
        // The baked pizza ignores the tap, which goes on to the oven behind it and takes the pizza out.
        game.Tap(q.tapBakedFirst ? pizza : "Pizza Oven");
        game.Step(0.3f);
        EXPECT_FALSE(game.Fields(pizza, "MealManager").value("inOven", true)) << q.shows << ": out of the oven";
        game.Tap(pizza);  // served, or thrown away when the client wants something else
        game.Step(3);
        if (q.ovenTwice) {
            game.Tap("Pizza Oven");
            game.Step(0.3f);
        }
        game.Tap("Pizza Oven");
        game.Step(5);
        EXPECT_TRUE(game.Send({{"cmd", "scene"}}).value("ok", false)) << q.shows << ": the game still answers";
        game.Ok({{"cmd", "quit"}});
        EXPECT_EQ(game.WaitExit(), 0) << q.shows;
    }
}
}  // namespace
