// A new player's first round of the core loop, played through the automation channel: loading,
// start screen, the first-day stand-in, a whole cafe day, its accounts, the tile-match level and
// back to the next morning, with the saved progress checked at every hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "flow/ChildLog.h"
#include "support/CafeBot.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

using namespace CafeBot;

// A component's fields, or an empty object when the object or the component is missing.
json FieldsOf(GameProcess& game, const std::string& path, const std::string& component) {
    json fields = game.Fields(path, component);
    return fields.is_object() ? fields : json::object();
}
std::string TextOf(GameProcess& game, const std::string& path) {
    return FieldsOf(game, path, "Text").value("text", std::string());
}
json Find(GameProcess& game, const std::string& component) {
    json a = game.Send({{"cmd", "find"}, {"component", component}});
    return a.value("ok", false) ? a["objects"] : json::array();
}
// An int key's value, or -1 when the key is missing.
int PrefInt(GameProcess& game, const std::string& key) {
    json a = game.Send({{"cmd", "prefs.get"}, {"key", key}});
    return a.value("exists", false) && a["value"].is_number_integer() ? a["value"].get<int>() : -1;
}
bool UntilScene(GameProcess& game, int index, double timeout) {
    return game.Send({{"cmd", "until"}, {"scene", index}, {"timeout", timeout}}).value("ok", false);
}

int Money(const std::string& shown) {
    try {
        return std::stoi(shown);  // "43$", "-10$"
    } catch (...) {
        return -99999;
    }
}

struct DayPlayed {
    int visitors = 0;        // clients who came with an order
    int servedVisitors = 0;  // clients whose last meal the bot handed over
    int mealsServed = 0;
    int salesOfServedMeals = 0;
};

// From the morning screen to the accounts, serving every client who orders.
DayPlayed ServeTheDay(GameProcess& game) {
    DayPlayed day;
    EXPECT_EQ(game.Tap("Overlay/MorningScreen/StartFrame/StartButton").value("hit", json()),
              "Overlay/MorningScreen/StartFrame/StartButton");
    game.Step(3);
    std::set<int> counted;
    for (int round = 0; round < 600 && !game.Active("Overlay/LevelFinishPanel"); ++round) {
        const json client = FieldsOf(game, "Client", "Client");
        const json orders = client.value("orders", json::array());
        if (client.value("animating", true) || orders.empty()) {
            if (!TalkThrough(game)) game.Step(0.5);
            continue;
        }
        const int visit = client.value("_i", -1);
        if (counted.insert(visit).second) ++day.visitors;
        CookAndServe(game, orders[0]);
        const json left = FieldsOf(game, "Client", "Client").value("orders", json::array());
        if (left.size() < orders.size()) {
            ++day.mealsServed;
            day.salesOfServedMeals += orders[0].value("mealCost", 0);
            if (left.empty()) ++day.servedVisitors;
        }
    }
    return day;
}

struct LevelPlayed {
    int taps = 0;
    int debugWins = 0;
    bool failPanelSeen = false;
};

// Greedy: prefer faces already waiting in the tray, then faces with many free copies. When the
// tray is one tile from full and the pick would not clear, the stage is won by the debug call
// instead, so a hard deal cannot make the test lose.
LevelPlayed PlayTheLevel(GameProcess& game) {
    LevelPlayed level;
    for (int round = 0; round < 600; ++round) {
        if (game.Active("Canvas/EndPanel")) return level;
        if (game.Active("Canvas/FailPanel")) {
            level.failPanelSeen = true;
            return level;
        }
        std::map<int, int> inTray;
        int occupied = 0;
        for (const auto& slot : FieldsOf(game, "Tray", "DeckContainer").value("tilePositions", json::array()))
            if (slot.is_array() && !slot.empty() && slot[0].get<int>() > 0) {
                ++inTray[slot[0].get<int>()];
                ++occupied;
            }
        std::map<int, int> free;
        std::vector<std::pair<std::string, int>> candidates;
        for (const auto& t : Find(game, "Tile")) {
            const std::string path = t["path"];
            if (path.rfind("Field/", 0) != 0 || !t["fields"].value("opened", false) ||
                t["fields"].value("erased", false))
                continue;
            const int face = t["fields"].value("value", 0);
            ++free[face];
            candidates.emplace_back(path, face);
        }
        const json controllers = Find(game, "MahjongController");
        const bool playing = !controllers.empty() && controllers[0]["fields"].value("gameActive", false);
        if (candidates.empty() || !playing) {
            game.Step(0.5);
            continue;
        }
        auto score = [&](int face) { return inTray[face] * 10 + std::min(free[face], 3); };
        auto best = std::max_element(candidates.begin(), candidates.end(),
                                     [&](const auto& a, const auto& b) { return score(a.second) < score(b.second); });
        if (occupied >= 6 && inTray[best->second] < 2) {
            ++level.debugWins;
            game.Send({{"cmd", "call"}, {"component", "MahjongController"}, {"method", "DebugWin"}});
            game.Step(1.5);
            continue;
        }
        EXPECT_TRUE(game.Tap(best->first).value("ok", false));
        ++level.taps;
        game.Step(0.25);
    }
    return level;
}

TEST(Flow, ANewPlayerPlaysFromTheLoadingSceneToTheMorningOfDayThree) {
    TempFolder data;
    ChildLog log(data / "game.log");
    GameProcess game(data / "save", {"--seed", "5", "--clock", "2026-03-10T09:00:00", "--fps", "30"});
    log.Restore();
    ASSERT_TRUE(game.ok());

    // Loading, then the start screen of a new install.
    ASSERT_TRUE(UntilScene(game, 1, 30));
    game.Step(0.5);
    EXPECT_FALSE(game.Send({{"cmd", "prefs.get"}, {"key", "Day"}}).value("exists", true));
    ASSERT_TRUE(game.Active("Canvas/Welcome/StartButton"));
    game.Tap("Canvas/Welcome/StartButton");

    // The first-day stand-in leads to the first ordinary cafe day.
    ASSERT_TRUE(UntilScene(game, 4, 30));
    game.Step(1);
    game.Tap("Canvas/Placeholder/StartDayButton");
    ASSERT_TRUE(UntilScene(game, 3, 30));
    game.Step(1.5);
    EXPECT_EQ(PrefInt(game, "Day"), 2);
    EXPECT_EQ(PrefInt(game, "MahjongCompleted"), 1);
    EXPECT_EQ(PrefInt(game, "Coins"), 0);
    EXPECT_EQ(TextOf(game, "Overlay/MorningScreen/StartFrame/DayNumber"), "Day 2");
    // The first ordinary day opens the daily calendar on day 1: its coins come before the day's.
    ASSERT_TRUE(game.Active("Overlay/DailyRewards/Panel"));
    game.Tap("Overlay/DailyRewards/Panel/Card/ClaimButton");
    game.Step(3);
    const int dailyCoins = PrefInt(game, "Coins");
    EXPECT_GT(dailyCoins, 0);

    // A whole day: every client who orders is served, and the accounts add up to the wallet.
    const DayPlayed day = ServeTheDay(game);
    ASSERT_TRUE(game.Active("Overlay/LevelFinishPanel")) << "the day never reached its accounts";
    EXPECT_GE(day.visitors, 3);
    EXPECT_EQ(day.servedVisitors, day.visitors);
    game.Step(1);
    const int sales = Money(TextOf(game, "Overlay/LevelFinishPanel/Card/Sales/Value"));
    const int tips = Money(TextOf(game, "Overlay/LevelFinishPanel/Card/Tips/Value"));
    const int rent = Money(TextOf(game, "Overlay/LevelFinishPanel/Card/Rent/Value"));
    const int income = Money(TextOf(game, "Overlay/LevelFinishPanel/Card/Income/Value"));
    EXPECT_EQ(sales, day.salesOfServedMeals);
    EXPECT_GE(tips, 1);  // every client left in good mood
    EXPECT_EQ(rent, -10);
    EXPECT_EQ(income, sales + tips + rent);
    EXPECT_EQ(PrefInt(game, "Coins"), dailyCoins + income);
    EXPECT_EQ(PrefInt(game, "Day"), 3);
    EXPECT_EQ(PrefInt(game, "MahjongCompleted"), 0);
    const int coinsAfterDay = PrefInt(game, "Coins");

    // The accounts lead to the tile-match level, which the bot plays to its end panel.
    game.Tap("Overlay/LevelFinishPanel/Card/Buttons/ContinueButton");
    ASSERT_TRUE(UntilScene(game, 2, 30));
    const LevelPlayed level = PlayTheLevel(game);
    EXPECT_FALSE(level.failPanelSeen);
    ASSERT_TRUE(game.Active("Canvas/EndPanel")) << "no end panel after " << level.taps << " taps";
    EXPECT_GT(level.taps, 0);
    EXPECT_EQ(PrefInt(game, "MahjongCompleted"), 1);
    EXPECT_EQ(PrefInt(game, "Day"), 3);
    EXPECT_EQ(PrefInt(game, "Coins"), coinsAfterDay);

    // Back to the cafe: the next morning, with the coins the combo meter won.
    game.Step(2);
    const int wonCoins = std::max(0, PrefInt(game, "BonusCoins"));
    game.Tap("Canvas/EndPanel/ToCafeButton");
    ASSERT_TRUE(UntilScene(game, 3, 30));
    game.Step(1.5);
    EXPECT_TRUE(game.Active("Overlay/MorningScreen/StartFrame/StartButton"));
    EXPECT_EQ(TextOf(game, "Overlay/MorningScreen/StartFrame/DayNumber"), "Day 3");
    EXPECT_EQ(PrefInt(game, "Day"), 3);
    EXPECT_EQ(PrefInt(game, "MahjongCompleted"), 1);
    EXPECT_EQ(PrefInt(game, "Coins"), coinsAfterDay + wonCoins);
    EXPECT_EQ(PrefInt(game, "BonusCoins"), 0) << "the cafe's wallet collected them";

    EXPECT_TRUE(game.Send({{"cmd", "scene"}}).value("ok", false)) << "the game died on the way";
    EXPECT_EQ(log.LinesWith("[error]"), std::vector<std::string>());
    std::printf("flow: %d visitors, %d meals, %d taps, %d debug wins\n", day.visitors, day.mealsServed, level.taps,
                level.debugWins);
}

}  // namespace
