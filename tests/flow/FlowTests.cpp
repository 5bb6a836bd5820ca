// A new player's first round of the core loop, played through the automation channel: loading,
// start screen, the first-time tutorial (its cafe half, tile-match half and accounts), the
// tile-match of day 2, the market tutorial's purchase on the morning of day 2, a whole cafe day, its
// accounts, the tile-match level and back to the next morning, with the saved progress checked at
// every hand-over. Every tap is one a player would make: on "Next", where the hand points, on tiles.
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
    int demos = 0;  // mornings that first showed yesterday's purchases
};

// From the morning screen to the accounts, serving every client who orders.
DayPlayed ServeTheDay(GameProcess& game) {
    DayPlayed day;
    EXPECT_EQ(game.Tap("Overlay/MorningScreen/StartFrame/StartButton").value("hit", json()),
              "Overlay/MorningScreen/StartFrame/StartButton");
    game.Step(2);
    // Yesterday's purchase is shown first; its button opens the day.
    if (game.Active("Overlay/PurchaseDemo")) {
        const char* next = "Overlay/PurchaseDemo/ToNextButton";
        for (int i = 0; i < 60 && !FieldsOf(game, next, "Button").value("interactable", false); ++i) game.Step(0.5f);
        game.Step(1.2f);
        game.Tap(next);
        ++day.demos;
    }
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
    int boosterTaps = 0;
    int adsClosed = 0;
    int debugWins = 0;
    bool failPanelSeen = false;
};

// Where a tutorial's hand points while it waits for the player's tap (shown, blocker down, at rest).
struct Hand {
    bool waiting = false;
    double x = 0, y = 0;
};
Hand HandOn(GameProcess& game, const std::string& canvas) {
    json a = game.Send({{"cmd", "inspect"}, {"path", canvas + "/TutorPointer"}});
    if (!a.value("ok", false) || !a["components"]["TutorPointer"].value("walking", false)) return {};
    if (game.Active(canvas + "/TutorBlocker")) return {};
    const json color = FieldsOf(game, canvas + "/TutorPointer/Hand/Finger", "Image").value("color", json::array());
    if (color.size() < 4 || color[3].get<double>() < 0.9) return {};
    return {true, a["position"][0].get<double>(), a["position"][1].get<double>()};
}
// Taps where the hand points once it has come to rest there; the path of what took the tap.
std::string FollowHand(GameProcess& game, const std::string& canvas) {
    Hand first = HandOn(game, canvas);
    if (!first.waiting) return {};
    game.Step(0.6f);
    Hand now = HandOn(game, canvas);
    if (!now.waiting || now.x != first.x || now.y != first.y) return {};
    json hit = game.Send({{"cmd", "tap"}, {"screen", {now.x, 1920 - now.y}}}).value("hit", json());
    game.Step(0.5f);
    return hit.is_string() ? hit.get<std::string>() : std::string("(nothing)");
}

// Greedy: prefer faces already waiting in the tray, then faces with many free copies; false when no
// tile of `field` is free.
bool TapBestTile(GameProcess& game, const std::string& field, const std::string& tray, int* occupiedOut = nullptr,
                 bool* wouldNotClear = nullptr) {
    std::map<int, int> inTray;
    int occupied = 0;
    for (const auto& slot : FieldsOf(game, tray, "DeckContainer").value("tilePositions", json::array()))
        if (slot.is_array() && !slot.empty() && slot[0].get<int>() > 0) {
            ++inTray[slot[0].get<int>()];
            ++occupied;
        }
    std::map<int, int> free;
    std::vector<std::pair<std::string, int>> candidates;
    // Tiles the Eraser lifted out wait on stacks under the tray; the free ones are taken back like any.
    for (const auto& t : Find(game, "Tile")) {
        const std::string path = t["path"];
        if (path.rfind(field + "/", 0) != 0 || !t["fields"].value("opened", false)) continue;
        const int face = t["fields"].value("value", 0);
        ++free[face];
        candidates.emplace_back(path, face);
    }
    if (candidates.empty()) return false;
    auto score = [&](int face) { return inTray[face] * 10 + std::min(free[face], 3); };
    auto best = std::max_element(candidates.begin(), candidates.end(),
                                 [&](const auto& a, const auto& b) { return score(a.second) < score(b.second); });
    if (occupiedOut) *occupiedOut = occupied;
    if (wouldNotClear) *wouldNotClear = occupied >= 6 && inTray[best->second] < 2;
    if (wouldNotClear && *wouldNotClear) return true;
    EXPECT_TRUE(game.Tap(best->first).value("ok", false));
    return true;
}

// Plays a tile-match level to its end panel. The booster tutorial's hand is followed: its booster
// is tapped. When the tray is one tile from full and the pick would not clear, the stage is won by
// the debug call instead, so a hard deal cannot make the test lose.
LevelPlayed PlayTheLevel(GameProcess& game) {
    LevelPlayed level;
    for (int round = 0; round < 600; ++round) {
        if (game.Active("Canvas/EndPanel")) return level;
        // An interstitial between the cafe and the level (from day 3): closed as a player would.
        if (!game.Send({{"cmd", "ads"}}).value("showing", json()).is_null()) {
            game.Step(6);
            game.Send({{"cmd", "ads.finish"}, {"result", "close"}});
            ++level.adsClosed;
            game.Step(1);
            continue;
        }
        if (game.Active("Canvas/FailPanel")) {
            level.failPanelSeen = true;
            return level;
        }
        if (game.Active("Canvas/Pointer")) {
            const json ring = FieldsOf(game, "Canvas/Pointer", "Image").value("color", json::array());
            json at = game.Send({{"cmd", "inspect"}, {"path", "Canvas/Pointer"}});
            if (ring.size() == 4 && ring[3].get<double>() > 0.5 && at.value("ok", false)) {
                game.Step(0.4f);
                const double x = at["position"][0], y = at["position"][1];
                game.Send({{"cmd", "tap"}, {"screen", {x, 1920 - y}}});
                ++level.boosterTaps;
                game.Step(2.5f);
                continue;
            }
        }
        const json controllers = Find(game, "MahjongController");
        const bool playing = !controllers.empty() && controllers[0]["fields"].value("gameActive", false);
        bool hard = false;
        if (!playing || !TapBestTile(game, "Field", "Tray", nullptr,
                                     PrefInt(game, "TutorBoosterComplete") == 1 ? &hard : nullptr)) {
            game.Step(0.5);
            continue;
        }
        // The booster tutorial's easy deals are played out: a debug win would skip its stages.
        if (hard && PrefInt(game, "TutorBoosterComplete") == 1) {
            ++level.debugWins;
            game.Send({{"cmd", "call"}, {"component", "MahjongController"}, {"method", "DebugWin"}});
            game.Step(1.5);
            continue;
        }
        ++level.taps;
        game.Step(0.25);
    }
    return level;
}

struct TutorialPlayed {
    int nextTaps = 0;
    int handTaps = 0;
    int tileTaps = 0;
    std::vector<std::string> handHits;
    std::vector<std::string> clockAtHandTaps;  // the cafe clock as each hand tap was made
    double seconds = 0;
};

bool OwnerTyping(GameProcess& game) {
    const json owners = Find(game, "Dialog");
    return owners.empty() || owners[0]["fields"].value("typing", true);
}

// The first-time tutorial as a reader plays it: "Next" once a phrase is typed out, a tap where the
// hand points, and tiles of the tile-match half while the owner waits; until the scene changes.
TutorialPlayed PlayTheTutorial(GameProcess& game, bool untilAccounts = false) {
    TutorialPlayed played;
    const double start = game.Send({{"cmd", "frames"}, {"n", 0}}).value("time", 0.0);
    for (int round = 0; round < 3000 && game.Send({{"cmd", "scene"}}).value("index", -1) == 4; ++round) {
        if (untilAccounts && game.Active("CafeHalf/Overlay/LevelFinishPanel")) break;
        const json tutorial = FieldsOf(game, "Tutorial", "Tutorial");
        const std::string next = std::string("TutorCanvas/BubbleAnchor/") +
                                 (tutorial.value("dialogSwitchButtonCurrent", 1) == 1 ? "NextButtonCafe"
                                                                                      : "NextButtonMahjong");
        const json group = FieldsOf(game, next, "CanvasGroup");
        if (group.value("interactable", false) && group.value("alpha", 0.0) > 0.95 && !OwnerTyping(game)) {
            EXPECT_EQ(game.Tap(next).value("hit", json()), next);
            ++played.nextTaps;
            game.Step(0.3f);
            continue;
        }
        const std::string clock = TextOf(game, "CafeHalf/Canvas/Clock/Time");
        const std::string hit = FollowHand(game, "TutorCanvas");
        if (!hit.empty()) {
            played.handHits.push_back(hit);
            played.clockAtHandTaps.push_back(clock);
            ++played.handTaps;
            continue;
        }
        // Tiles while the owner waits, unless her hand shows which ones.
        const bool handWalks = FieldsOf(game, "TutorCanvas/TutorPointer", "TutorPointer").value("walking", false);
        const json controllers = Find(game, "MahjongController");
        if (!handWalks && tutorial.value("paused", false) && game.Active("MahjongHalf/Field") && !controllers.empty() &&
            controllers[0]["fields"].value("gameActive", false) &&
            TapBestTile(game, "MahjongHalf/Field", "MahjongHalf/Tray")) {
            ++played.tileTaps;
            game.Step(0.3f);
            continue;
        }
        game.Step(0.3f);
    }
    played.seconds = game.Send({{"cmd", "frames"}, {"n", 0}}).value("time", 0.0) - start;
    return played;
}

// The tutorial reports of the analytics log, in order.
std::vector<std::string> TutorReports(GameProcess& game) {
    std::vector<std::string> reports;
    for (const auto& e : game.Send({{"cmd", "analytics"}}).value("events", json::array()))
        if (e.value("kind", std::string()) == "design") {
            const std::string name = e.value("name", std::string());
            if (name.rfind("FTUE:", 0) == 0 || name.rfind("Market:", 0) == 0 || name.rfind("Mahjong_booster:", 0) == 0)
                reports.push_back(name);
        }
    return reports;
}

TEST(Flow, ANewPlayerPlaysFromTheLoadingSceneThroughTheTutorialsToTheMorningOfDayThree) {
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

    // The first-time tutorial: the cafe half, the tile-match half, the accounts, then day 2's level.
    ASSERT_TRUE(UntilScene(game, 4, 30));
    const TutorialPlayed tutorial = PlayTheTutorial(game);
    ASSERT_TRUE(UntilScene(game, 2, 30))
        << "the tutorial never led on to the tile-match: " << tutorial.nextTaps << " next, " << tutorial.handTaps
        << " hand, " << tutorial.tileTaps << " tile taps; " << FieldsOf(game, "Tutorial", "Tutorial").dump() << " "
        << (tutorial.handHits.empty() ? "" : tutorial.handHits.back()) << " "
        << game.Send({{"cmd", "inspect"}, {"path", "TutorCanvas/TutorPointer"}}).dump();
    EXPECT_GE(tutorial.nextTaps, 20);
    // Coffee machine twice and its cup, waffle iron twice, the chocolate and the waffle, three tiles,
    // the accounts' continue.
    EXPECT_EQ(tutorial.handTaps, 11);
    if (!tutorial.handHits.empty()) {
        EXPECT_EQ(tutorial.handHits.back(), "CafeHalf/Overlay/LevelFinishPanel/Card/Buttons/ContinueButton");
    }
    EXPECT_GT(tutorial.tileTaps, 0);
    EXPECT_EQ(PrefInt(game, "Day"), 2);
    EXPECT_EQ(PrefInt(game, "TutorComplete"), 1);
    EXPECT_EQ(PrefInt(game, "MahjongCompleted"), 0);
    EXPECT_FALSE(game.Send({{"cmd", "prefs.get"}, {"key", "loginDay"}}).value("value", std::string()).empty())
        << "day 1 keeps the daily calendar's date";
    const int coinsAfterTutorial = PrefInt(game, "Coins");
    EXPECT_GT(coinsAfterTutorial, 0) << "the tutorial's guest paid more than the rent";

    // The tile-match of day 2 teaches the boosters.
    game.Step(1);
    const LevelPlayed first = PlayTheLevel(game);
    ASSERT_TRUE(game.Active("Canvas/EndPanel")) << "no end panel after " << first.taps << " taps";
    EXPECT_EQ(first.boosterTaps, 3);
    EXPECT_EQ(PrefInt(game, "TutorBoosterComplete"), 1);
    game.Step(2);
    // The cafe's wallet collects the meter's coins when it opens.
    const int coinsBeforeGift = PrefInt(game, "Coins") + std::max(0, PrefInt(game, "BonusCoins"));
    game.Tap("Canvas/EndPanel/ToCafeButton");

    // The morning of day 2: the market tutorial's gift and its purchase, led by the hand.
    ASSERT_TRUE(UntilScene(game, 3, 30));
    game.Step(1.5);
    EXPECT_EQ(TextOf(game, "Overlay/MorningScreen/StartFrame/DayNumber"), "Day 2");
    std::vector<std::string> marketHits;
    for (int round = 0; round < 60 && marketHits.size() < 3; ++round) {
        const std::string hit = FollowHand(game, "TutorCanvas");
        if (hit.empty()) game.Step(0.3f);
        else marketHits.push_back(hit);
    }
    EXPECT_EQ(marketHits, (std::vector<std::string>{"Overlay/MorningScreen/MarketButton",
                                                    "Overlay/MarketPanel/Window/Card/List/Items/ItemHolder#1/BuyButton",
                                                    "Overlay/MarketPanel/Window/Card/CloseButton"}));
    EXPECT_EQ(PrefInt(game, "Base Table_purchased"), 1);
    EXPECT_EQ(PrefInt(game, "TutorMarketComplete"), 1);
    EXPECT_EQ(PrefInt(game, "Coins"), coinsBeforeGift + 65 - 60) << "the gift, less the table";
    game.Step(5);
    EXPECT_FALSE(game.Active("TutorCanvas/TutorBlocker"));
    EXPECT_TRUE(game.Active("Canvas/MarketButton")) << "the counter's market button shows from now on";
    const int dailyCoins = PrefInt(game, "Coins");

    // The tutorial reports, in order.
    EXPECT_EQ(TutorReports(game),
              (std::vector<std::string>{"FTUE:started", "FTUE:S1_mahjong", "FTUE:S2_cafe", "FTUE:completed",
                                        "Mahjong_booster:started", "Mahjong_booster:completed", "Market:started",
                                        "Market:completed"}));

    // A whole day: every client who orders is served, and the accounts add up to the wallet.
    const DayPlayed day = ServeTheDay(game);
    ASSERT_TRUE(game.Active("Overlay/LevelFinishPanel")) << "the day never reached its accounts";
    EXPECT_EQ(day.demos, 1) << "the morning showed the table bought in the market";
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
    ASSERT_TRUE(game.Active("Canvas/EndPanel"))
        << "no end panel after " << level.taps << " taps, " << level.boosterTaps << " booster taps; "
        << FieldsOf(game, "Field", "MahjongController").dump();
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
    std::printf(
        "flow: tutorial %.0f s (%d next, %d hand, %d tile taps); %d visitors, %d meals, %d taps, %d debug wins\n",
        tutorial.seconds, tutorial.nextTaps, tutorial.handTaps, tutorial.tileTaps, day.visitors, day.mealsServed,
        level.taps, level.debugWins);
}

// The tutorial's cafe clock runs while the player serves: Rosa's talk and the tile game leave it
// standing, so the first guest is served in the morning; back at the counter it is closing time.
TEST(Flow, TheTutorialsClockRunsOnlyWhileThePlayerServes) {
    TempFolder data;
    GameProcess game(data / "save", {"--seed", "5", "--clock", "2026-03-10T09:00:00", "--fps", "30"});
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(UntilScene(game, 1, 30));
    game.Step(0.5);
    game.Tap("Canvas/Welcome/StartButton");
    ASSERT_TRUE(UntilScene(game, 4, 30));
    const TutorialPlayed tutorial = PlayTheTutorial(game, true);
    ASSERT_TRUE(game.Active("CafeHalf/Overlay/LevelFinishPanel"));
    // The guest's hand taps come first (the coffee, its cup, the waffle, the chocolate, the meal).
    ASSERT_GE(tutorial.clockAtHandTaps.size(), 5u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_NE(tutorial.clockAtHandTaps[k].find(" am"), std::string::npos)
            << k << ": " << tutorial.clockAtHandTaps[k];
    EXPECT_EQ(TextOf(game, "CafeHalf/Canvas/Clock/Time"), "7 : 50 pm");
}

// Quitting in the middle of the tutorial: started again, it goes on in the half the player had
// reached (the cafe half from its start when the tile-match half was never reached), never at a
// frozen screen, and still ends in the tile-match of day 2.
TEST(Flow, ATutorialLeftHalfWayGoesOnWhereThePlayerWas) {
    TempFolder data;
    const std::vector<std::string> args = {"--seed", "7", "--clock", "2026-03-10T09:00:00", "--fps", "30"};
    auto toTutorial = [](GameProcess& game) {
        EXPECT_TRUE(UntilScene(game, 1, 30));
        game.Step(0.5);
        game.Tap("Canvas/Welcome/StartButton");
        EXPECT_TRUE(UntilScene(game, 4, 30));
    };
    {
        GameProcess game(data / "save", args);
        ASSERT_TRUE(game.ok());
        toTutorial(game);
        // Into the tile-match half: "Next" until its first phrase shows, then the player quits.
        for (int round = 0; round < 400 && !game.Active("MahjongHalf/Field"); ++round) {
            const std::string next = "TutorCanvas/BubbleAnchor/NextButtonCafe";
            if (FieldsOf(game, next, "CanvasGroup").value("interactable", false) && !OwnerTyping(game)) {
                game.Tap(next);
                game.Step(0.3f);
            } else if (FollowHand(game, "TutorCanvas").empty()) {
                game.Step(0.3f);
            }
        }
        ASSERT_TRUE(game.Active("MahjongHalf/Field"));
        game.Step(3);
        EXPECT_EQ(PrefInt(game, "TutorStep"), 1);
        EXPECT_GT(PrefInt(game, "Coins"), 0);
    }
    GameProcess game(data / "save", args);
    ASSERT_TRUE(game.ok());
    toTutorial(game);
    game.Step(4);
    EXPECT_TRUE(game.Active("MahjongHalf/Field")) << "back in the tile-match half";
    EXPECT_FALSE(game.Active("CafeHalf"));
    EXPECT_GT(PrefInt(game, "Coins"), 0) << "what the first guest paid is kept";
    EXPECT_TRUE(
        FieldsOf(game, "TutorCanvas/BubbleAnchor/NextButtonMahjong", "CanvasGroup").value("interactable", false))
        << "the owner talks again";
    const TutorialPlayed rest = PlayTheTutorial(game);
    ASSERT_TRUE(UntilScene(game, 2, 30));
    EXPECT_EQ(PrefInt(game, "Day"), 2);
    EXPECT_EQ(PrefInt(game, "TutorComplete"), 1);
    EXPECT_GT(PrefInt(game, "Coins"), 0);
    EXPECT_EQ(rest.handTaps, 4) << "three tiles and the accounts' continue";
}

// A player who hammers "Next" (while phrases type, while the character comes and goes) finishes
// phrases early but never passes a step that waits for them: the first guest must be served, and
// the first stage of tiles cleared.
TEST(Flow, AFastTapperCannotTapPastWhatTheTutorialWaitsFor) {
    TempFolder data;
    GameProcess game(data / "save", {"--seed", "3", "--clock", "2026-03-10T09:00:00", "--fps", "30"});
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(UntilScene(game, 1, 30));
    game.Step(0.5);
    game.Tap("Canvas/Welcome/StartButton");
    ASSERT_TRUE(UntilScene(game, 4, 30));
    auto hammer = [&game](const std::string& next, int taps) {
        for (int i = 0; i < taps; ++i) {
            game.Tap(next);
            game.Step(0.1f);
        }
    };
    hammer("TutorCanvas/BubbleAnchor/NextButtonCafe", 150);
    json tutorial = FieldsOf(game, "Tutorial", "Tutorial");
    EXPECT_TRUE(tutorial.value("paused", false)) << "held at the guest's order: " << tutorial.dump();
    EXPECT_TRUE(FieldsOf(game, "TutorCanvas/TutorPointer", "TutorPointer").value("walking", false));
    const int atOrder = tutorial.value("phraseId", -1);
    hammer("TutorCanvas/BubbleAnchor/NextButtonCafe", 30);
    EXPECT_EQ(FieldsOf(game, "Tutorial", "Tutorial").value("phraseId", -1), atOrder);
    EXPECT_EQ(PrefInt(game, "Coins"), 0) << "nobody was served";

    // Served by following the hand, the script goes on; hammered again, it stops at the tiles.
    for (int round = 0; round < 80 && FieldsOf(game, "Tutorial", "Tutorial").value("paused", false); ++round)
        if (FollowHand(game, "TutorCanvas").empty()) game.Step(0.3f);
    EXPECT_GT(PrefInt(game, "Coins"), 0);
    for (int round = 0; round < 40 && !game.Active("MahjongHalf/Field"); ++round)
        hammer("TutorCanvas/BubbleAnchor/NextButtonCafe", 5);
    ASSERT_TRUE(game.Active("MahjongHalf/Field"));
    hammer("TutorCanvas/BubbleAnchor/NextButtonMahjong", 120);
    tutorial = FieldsOf(game, "Tutorial", "Tutorial");
    EXPECT_TRUE(tutorial.value("paused", false)) << tutorial.dump();
    EXPECT_EQ(FieldsOf(game, "MahjongHalf/Field", "MahjongGameManager").value("gamesCount", -1), 2)
        << "still on the first stage";
    EXPECT_EQ(PrefInt(game, "TutorComplete"), -1);
}

// Quitting at the tutorial day's accounts: the day is over, so the next start goes to the level of
// day 2 and that level plays (it does not wait for a tutorial that is no longer there).
TEST(Flow, ATutorialLeftAtItsAccountsGoesOnToTheNextLevel) {
    TempFolder data;
    const std::vector<std::string> args = {"--seed", "9", "--clock", "2026-03-10T09:00:00", "--fps", "30"};
    {
        GameProcess game(data / "save", args);
        ASSERT_TRUE(game.ok());
        ASSERT_TRUE(UntilScene(game, 1, 30));
        game.Step(0.5);
        game.Tap("Canvas/Welcome/StartButton");
        ASSERT_TRUE(UntilScene(game, 4, 30));
        PlayTheTutorial(game, true);
        ASSERT_TRUE(game.Active("CafeHalf/Overlay/LevelFinishPanel"));
        EXPECT_EQ(PrefInt(game, "Day"), 2);
    }
    // A returning player now: the start screen's play button.
    GameProcess game(data / "save", args);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(UntilScene(game, 1, 30));
    game.Step(1.5);
    game.Tap("Canvas/StartControls/PlayButton");
    ASSERT_TRUE(UntilScene(game, 2, 30));
    bool playing = false;
    for (int i = 0; i < 40 && !playing; ++i) {
        game.Step(0.5);
        const json controllers = Find(game, "MahjongController");
        playing = !controllers.empty() && controllers[0]["fields"].value("gameActive", false);
    }
    EXPECT_TRUE(playing) << "the level of day 2 never started";
}

}  // namespace
