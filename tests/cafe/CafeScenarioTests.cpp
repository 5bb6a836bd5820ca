#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

class Game : public GameProcess {
public:
    explicit Game(const std::string& dataDir) : GameProcess(dataDir, {"--seed", "5", "--fps", "30"}) {}
};

const char* const kToppings[] = {"StationChocolate", "StationHoney", "StationStrawberry", "StationBanana",
                                 "StationCheese",    "StationMushroom", "StationBacon",   "StationTomato"};

struct Kitchen {
    const char* station;
    std::vector<std::string> spaces;
};

Kitchen KitchenFor(const std::string& type) {
    if (type == "Coffee") return {"CoffeeMachine", {"CoffeeSpot#2", "CoffeeSpot#1", "CoffeeSpot"}};
    if (type == "Soda") return {"SodaMachine", {"SodaSpot"}};
    if (type == "Tea") return {"TeaPot", {"TeaSpot"}};
    if (type == "ChocoWaffle") return {"WaffleMakerChoco", {"Board"}};
    if (type == "Ramen") return {"RamenPot", {"Board"}};
    return {"WaffleMaker", {"Board"}};
}

// Cooks one order the way a player would and serves it with a tap on the meal.
void CookAndServe(Game& game, const json& order) {
    const std::string type = order["mealType"];
    Kitchen k = KitchenFor(type);
    game.Tap(k.station);
    for (int i = 0; i < 40 && !game.Fields(k.station, "MergeGenerator").value("mealReady", false); ++i) game.Step(0.25f);
    game.Tap(k.station);
    game.Step(0.4f);
    for (const std::string& space : k.spaces) {
        if (!game.Active(space + "/Meal")) continue;
        if (order.contains("mealIngredients") && order["mealIngredients"].is_array()) {
            const auto& wanted = order["mealIngredients"];
            for (size_t g = 0; g < wanted.size() && g < 8; ++g)
                if (wanted[g].get<bool>()) {
                    game.Tap(kToppings[g]);
                    game.Step(0.4f);
                }
        }
        game.Tap(space + "/Meal");
        game.Step(0.4f);
        return;
    }
}

// Taps through a dialog on screen (first answer where answers are offered); false when none is playing.
bool TalkThrough(Game& game) {
    auto found = game.Send({{"cmd", "find"}, {"component", "DialogPlayer"}});
    if (!found.value("ok", false) || found["objects"].empty()) return false;
    json player = found["objects"][0]["fields"];
    if (player.value("clientName", std::string()).empty()) return false;
    for (const auto& answer : player.value("answerButtons", json::array()))
        if (answer.is_string() && game.Active(answer.get<std::string>())) {
            game.Tap(answer.get<std::string>());
            game.Step(0.6f);
            return true;
        }
    if (player["switchButton"].is_string()) game.Tap(player["switchButton"].get<std::string>());
    game.Step(0.6f);
    return true;
}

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
    game.Tap("Overlay/LevelFinishPanel/Card/ContinueButton");
    EXPECT_TRUE(game.Send({{"cmd", "until"}, {"scene", 2}, {"timeout", 20}}).value("ok", false));
    return served;
}

class CafeScenario : public ::testing::TestWithParam<int> {};

TEST_P(CafeScenario, ABotPlaysADayFromMorningToTheTileMatch) {
    const int dayNumber = GetParam();
    TempFolder data;
    Game game(data.path);
    game.Ok({{"cmd", "prefs.set"}, {"key", "TutorComplete"}, {"int", 1}});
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
}  // namespace
