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
    explicit Game(const std::string& dataDir) : GameProcess(dataDir, {"--seed", "5", "--fps", "30"}) {}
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
