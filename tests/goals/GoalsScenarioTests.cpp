#include <nlohmann/json.hpp>
#include <string>

#include "support/CafeBot.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

// Achievements and the daily rewards played through the automation driver, in the real game.
namespace {
using nlohmann::json;

const std::string kDaily = "Overlay/DailyRewards/Panel";

int Pref(GameProcess& game, const char* key) {
    const json v = game.Send({{"cmd", "prefs.get"}, {"key", key}})["value"];
    return v.is_number() ? v.get<int>() : 0;
}

// The cafe opening on the morning of `date` (local ISO time).
void Morning(GameProcess& game, const std::string& date) {
    game.Ok({{"cmd", "clock.set"}, {"local", date}});
    game.Ok({{"cmd", "load"}, {"scene", 3}});
    game.Step(1);
}

// The streak day the open calendar lights, or 0 when it is closed.
int LitDay(GameProcess& game) {
    if (!game.Active(kDaily)) return 0;
    json slots = game.Fields("Overlay/DailyRewards", "DailyRewardsPanel")["bonuses"];
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].value("state", "") == "current") return static_cast<int>(i) + 1;
    return -1;
}
}  // namespace

TEST(GoalsScenario, ADailyStreakOverFiveDaysWithAGap) {
    TempFolder folder;
    GameProcess game(folder.path, {"--clock", "2026-12-01T09:00:00"});
    ASSERT_TRUE(game.ok());
    game.SetInt("TutorComplete", 1);
    game.SetInt("MahjongCompleted", 1);
    game.SetInt("Day", 4);
    struct Visit {
        const char* date;
        int lit;
    };
    const Visit visits[] = {
        {"2026-12-01T09:00:00", 1}, {"2026-12-02T20:30:00", 2},
        {"2026-12-03T07:10:00", 3}, {"2026-12-05T12:00:00", 1},  // the 4th was missed
        {"2026-12-06T08:00:00", 2},
    };
    int coins = Pref(game, "Coins");
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.date);
        Morning(game, v.date);
        ASSERT_EQ(LitDay(game), v.lit);
        if (v.lit == 1) game.Shot("daily-calendar");
        game.Tap(kDaily + "/Card/ClaimButton");
        game.Step(3);
        EXPECT_FALSE(game.Active(kDaily));
        EXPECT_EQ(Pref(game, "loginDayCouter"), v.lit + 1);
        // A second start the same day shows nothing.
        Morning(game, v.date);
        EXPECT_EQ(LitDay(game), 0);
    }
    EXPECT_GT(Pref(game, "Coins"), coins) << "the coin days paid";
}

TEST(GoalsScenario, AReachedAchievementIsClaimedFromItsPanel) {
    TempFolder folder;
    GameProcess game(folder.path, {"--clock", "2026-12-01T09:00:00"});
    ASSERT_TRUE(game.ok());
    game.SetInt("TutorComplete", 1);
    game.SetInt("MahjongCompleted", 1);
    game.SetInt("Day", 1);  // no calendar yet
    game.SetInt("Coins", 1250);
    Morning(game, "2026-12-01T09:00:00");
    ASSERT_FALSE(game.Active(kDaily));
    game.Step(1.5f);
    EXPECT_TRUE(
        game.Fields("Overlay/MorningScreen/AchievementsButton", "AchievementButton").value("badgeShown", false));
    game.Tap("Overlay/MorningScreen/AchievementsButton");
    game.Step(1.5f);
    game.Shot("achievements");
    const std::string claim = "Overlay/AchievementsPanel/Items/Achievement/ClaimButton";
    ASSERT_TRUE(game.Active(claim));
    const int gems = Pref(game, "Gems");
    EXPECT_EQ(game.Tap(claim).value("hit", ""), claim);
    game.Step(0.5f);
    EXPECT_EQ(Pref(game, "Gems"), gems + 5);
    EXPECT_EQ(Pref(game, "Coin Collector_claimed"), 1);
    EXPECT_FALSE(game.Active(claim));
    game.Tap("Overlay/AchievementsPanel/CloseButton");
    game.Step(1.5f);
    EXPECT_FALSE(
        game.Fields("Overlay/MorningScreen/AchievementsButton", "AchievementButton").value("badgeShown", true));
}

TEST(GoalsScenario, TheMapOpensFromTheMorningScreenFromDaySevenAndSpendsNothing) {
    TempFolder folder;
    GameProcess game(folder.path, {"--clock", "2026-12-01T09:00:00"});
    ASSERT_TRUE(game.ok());
    game.Ok({{"cmd", "ads"}, {"online", false}});
    game.SetInt("TutorComplete", 1);
    game.SetInt("TutorMarketComplete", 1);
    game.SetInt("MahjongCompleted", 1);
    game.Ok({{"cmd", "prefs.set"}, {"key", "loginDay"}, {"string", "2026-12-01 00:00:00 +00:00"}});
    const std::string button = "Overlay/MorningScreen/MapButton";
    const std::string map = "Overlay/CafeMap/MapPanel";
    game.SetInt("Day", 6);
    Morning(game, "2026-12-01T09:00:00");
    EXPECT_FALSE(game.Active(button)) << "not before day 7";

    game.SetInt("Day", 7);
    game.SetInt("Coins", 6000);
    game.SetInt("Gems", 30);
    Morning(game, "2026-12-01T09:00:00");
    ASSERT_TRUE(game.Active(button));
    EXPECT_FALSE(game.Active(map));
    EXPECT_EQ(game.Tap(button).value("hit", ""), button);
    game.Step(0.6f);
    ASSERT_TRUE(game.Active(map));
    game.Shot("cafe-map");
    EXPECT_EQ(Pref(game, "MapUnlocked"), 1);
    EXPECT_EQ(Pref(game, "Tile Cafe_unlocked"), 1);
    // The next cafe's menu, confirmed with enough of both: coming soon, nothing spent or unlocked.
    game.Tap(map + "/Cafes/Seaside Bistro");
    game.Step(0.2f);
    ASSERT_TRUE(game.Active(map + "/UnlockPanel"));
    game.Tap(map + "/UnlockPanel/Card/UnlockButton");
    game.Step(0.2f);
    EXPECT_TRUE(game.Active(map + "/ComingSoonPanel"));
    EXPECT_EQ(Pref(game, "Coins"), 6000);
    EXPECT_EQ(Pref(game, "Gems"), 30);
    EXPECT_EQ(Pref(game, "Seaside Bistro_unlocked"), 0);
    game.Tap(map + "/ComingSoonPanel/Card/OkButton");
    game.Tap(map + "/CloseButton");
    game.Step(0.6f);
    EXPECT_FALSE(game.Active(map));

    // Opened once, the button stays even on an earlier day's save.
    game.SetInt("Day", 3);
    Morning(game, "2026-12-01T09:00:00");
    EXPECT_TRUE(game.Active(button));
}

namespace {
using namespace CafeBot;

class StoryGame : public GameProcess {
public:
    explicit StoryGame(const std::string& dataDir) : GameProcess(dataDir, {"--seed", "11", "--fps", "30"}) {
        TodaysRewardTaken(*this);
        // No interstitials between the scenes; the wheel's video turns the ads on.
        Ok({{"cmd", "ads"}, {"online", false}});
    }
    json Quest() { return Fields("QuestSystem", "QuestSystem"); }
    json Record(const std::string& name) {
        const json file = json::parse(Send({{"cmd", "file.read"},
                                            {"path", "persistent:Resources/Clients/ClientDataWaffle.json"}})
                                          .value("text", std::string("{}")),
                                      nullptr, false);
        for (const auto& r : file.value("records", json::array()))
            if (r.value("spriteName", "") == name) return r;
        return json::object();
    }
    json Album() { return Fields("Overlay/ClientsPanel", "ClientsPanel"); }
};

// What a played day showed.
struct DayLog {
    bool dialog = false;         // the giver talked
    bool progressShown = false;  // the end-of-day album display ran
    bool popup = false;          // the quest reward popup showed
    int heartsRaised = 0;        // album baselines raised by the display
};

// Plays the cafe day from its morning to the tile-match scene. `serve` says whether to keep cooking
// (otherwise the bot lets the clients go); `giver` is watched for their dialog.
template <class Serve>
DayLog PlayStoryDay(StoryGame& game, const std::string& giver, Serve serve, const char* shots) {
    DayLog log;
    game.Tap("Overlay/MorningScreen/StartFrame/StartButton");
    game.Step(4.5f);
    const json before = game.Album().value("affectionBuffer", json::array());
    bool shotCard = false;
    for (int round = 0; round < 600 && !game.Active("Overlay/LevelFinishPanel"); ++round) {
        if (game.Album().value("displaying", false)) {
            if (!log.progressShown) {
                game.Step(3);
                game.Shot(std::string(shots) + "_progress");
            }
            log.progressShown = true;
        }
        if (game.Quest().value("popupShown", false) && !log.popup) {
            log.popup = true;
            game.Shot(std::string(shots) + "_reward_popup");
        }
        if (!shotCard && game.Active("Canvas/QuestHolder/Card")) {
            game.Step(5);
            game.Tap("Canvas/QuestHolder/Card");
            game.Step(0.5f);
            game.Shot(std::string(shots) + "_quest_card");
            game.Tap("Canvas/QuestHolder/Card");
            shotCard = true;
        }
        json client = game.Fields("Client", "Client");
        json orders = client.value("orders", json::array());
        if (client.value("animating", true) || orders.empty()) {
            json found = game.Send({{"cmd", "find"}, {"component", "DialogPlayer"}});
            if (found.value("ok", false) && !found["objects"].empty() &&
                found["objects"][0]["fields"].value("clientName", "") == giver)
                log.dialog = true;
            if (!TalkThrough(game)) game.Step(0.5f);
            continue;
        }
        if (serve()) CookAndServe(game, orders[0]);
        else game.Step(1);
    }
    const json after = game.Album().value("affectionBuffer", json::array());
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (after[i].get<int>() / 100 > before[i].get<int>() / 100 || after[i].get<int>() > before[i].get<int>())
            ++log.heartsRaised;
    EXPECT_TRUE(game.Active("Overlay/LevelFinishPanel"));
    game.Step(1);
    game.Tap("Overlay/LevelFinishPanel/Card/Buttons/ContinueButton");
    EXPECT_TRUE(game.Send({{"cmd", "until"}, {"scene", 2}, {"timeout", 20}}).value("ok", false));
    return log;
}

// The tile-match level between two days, won at once, back to the cafe.
void WinLevel(StoryGame& game) {
    bool won = false;
    for (int i = 0; i < 20 && !won; ++i) {
        game.Step(0.5f);
        won =
            game.Send({{"cmd", "call"}, {"component", "MahjongController"}, {"method", "DebugWin"}}).value("ok", false);
    }
    ASSERT_TRUE(won);
    game.Ok({{"cmd", "until"}, {"path", "Canvas/EndPanel/ToCafeButton"}, {"active", true}, {"timeout", 20}});
    game.Step(1);
    game.Tap("Canvas/EndPanel/ToCafeButton");
    EXPECT_TRUE(game.Send({{"cmd", "until"}, {"scene", 3}, {"timeout", 20}}).value("ok", false));
    game.Step(1);
}
}  // namespace

// A townsperson's story through the real game: their third heart's scene, then their quest scene on
// the next visit; the quest accepted, counted at the counter, carried through a tile-match level and
// a restart, and paid at the giver's next dialog; the evening album shows the hearts gained; the
// affection wheel spins after a watched house ad and pays its prize.
TEST(GoalsScenario, AStoryRunsToItsQuestWhichIsCountedKeptAndPaidAndTheWheelSpinsAfterAVideo) {
    TempFolder data;
    const std::string giver = "ClientAtlas_1";
    {
        StoryGame game(data.path);
        // Rated already: the rate panel would cover the level's way back to the cafe.
        for (const char* key : {"TutorComplete", "TutorMarketComplete", "MahjongCompleted", "game_rated"})
            game.SetInt(key, 1);
        game.SetInt("Day", 5);
        // Ravi's third heart has just come: his third scene waits. Written before the first cafe reads
        // the records.
        json records = json::parse(game.Send({{"cmd", "file.read"}, {"path", "content:Clients/ClientDataWaffle.json"}})
                                       .value("text", std::string("{}")),
                                   nullptr, false);
        ASSERT_TRUE(records.is_object());
        ASSERT_EQ(records["records"][1]["spriteName"], giver);
        records["records"][1]["Affection"] = 300;
        records["records"][1]["actualDialogNumber"] = 2;
        records["records"][1]["readyToTalk"] = true;
        // The others gain slowly: no other townsperson's quest comes first and holds his back.
        for (auto& other : records["records"])
            if (other["spriteName"] != giver) other["affectionMult"] = 1;
        game.Ok({{"cmd", "file.write"},
                 {"path", "persistent:Resources/Clients/ClientDataWaffle.json"},
                 {"text", records.dump()}});
        game.Ok({{"cmd", "load"}, {"scene", 3}});
        game.Step(1);

        DayLog a = PlayStoryDay(
            game, giver, [] { return true; }, "day1");
        EXPECT_TRUE(a.dialog) << "his third scene plays";
        // His hearts are full and nobody else reached one: the evening's album stays shut.
        EXPECT_FALSE(a.progressShown);
        EXPECT_EQ(a.heartsRaised, 0);
        json ravi = game.Record(giver);
        EXPECT_EQ(ravi.value("actualDialogNumber", -1), 3);
        EXPECT_TRUE(ravi.value("readyToTalk", false)) << "the quest scene waits for his next visit";
        WinLevel(game);

        // Day 2: the quest scene, accepted; the counter counts orders, part of the goal.
        int progress = 0;
        DayLog b = PlayStoryDay(
            game, giver,
            [&] {
                progress = game.Quest().value("progress", 0);
                return !game.Quest().value("activeQuest", json()).is_string() || progress < 3;
            },
            "day2");
        EXPECT_TRUE(b.dialog) << "his quest scene plays";
        const json quest = game.Quest();
        ASSERT_EQ(quest.value("questGiver", ""), giver);
        EXPECT_EQ(game.Send({{"cmd", "prefs.get"}, {"key", "ActiveQuest"}})["value"], giver);
        progress = quest.value("progress", 0);
        EXPECT_GE(progress, 3);
        EXPECT_LT(progress, quest.value("goal", 0));
        WinLevel(game);
        EXPECT_EQ(game.Quest().value("progress", -1), progress) << "the level kept the count";
        game.Ok({{"cmd", "quit"}});
        EXPECT_EQ(game.WaitExit(), 0);
    }

    // A restart: the quest is reloaded with its count, finished at the counter and paid when Ravi
    // next talks.
    StoryGame game(data.path);
    game.Ok({{"cmd", "load"}, {"scene", 3}});
    game.Step(2);
    const json reloaded = game.Quest();
    EXPECT_EQ(reloaded.value("questGiver", ""), giver);
    EXPECT_GE(reloaded.value("progress", 0), 3);
    const int coins = Pref(game, "Coins");
    bool paid = false;
    for (int day = 3; day <= 5 && !paid; ++day) {
        DayLog d = PlayStoryDay(
            game, giver, [] { return true; }, day == 3 ? "day3" : "day4");
        paid = d.popup;
        if (paid) {
            EXPECT_TRUE(d.dialog);
        }
        WinLevel(game);
    }
    ASSERT_TRUE(paid) << "the reward popup showed at Ravi's dialog";
    EXPECT_FALSE(game.Send({{"cmd", "prefs.get"}, {"key", "ActiveQuest"}}).value("exists", true));
    EXPECT_EQ(Pref(game, "ClientAtlas_1_Quest_claimed"), 1);
    EXPECT_GE(Pref(game, "Coins"), coins + 180);
    EXPECT_EQ(game.Record(giver).value("actualDialogNumber", -1), 5);

    // The affection wheel after a watched house ad.
    game.Ok({{"cmd", "ads"}, {"online", true}, {"available", true}});
    game.Tap("Overlay/MorningScreen/ClientsButton");
    game.Step(1.5f);
    game.Shot("album");
    game.Tap("Overlay/ClientsPanel/Panel/Card/Controls/RouletteButton");
    game.Step(1.5f);
    game.Shot("affection_wheel");
    const std::string spin = "Overlay/AffectionRoulette/Roulette/SpinControl/SpinButton";
    ASSERT_TRUE(game.Send({{"cmd", "until"}, {"path", spin + "/Ready"}, {"active", true}, {"timeout", 5}})["ok"]);
    for (int i = 0; i < 10 && game.Fields(spin, "RewardButton").value("look", "") != "ready"; ++i) game.Step(1);
    game.Tap(spin);
    game.Step(0.5f);
    ASSERT_EQ(game.Send({{"cmd", "ads"}})["showing"], "rewarded");
    game.Ok({{"cmd", "ads.finish"}, {"result", "complete"}});
    game.Step(2);
    game.Shot("affection_wheel_spinning");
    const std::string wheel = "Overlay/AffectionRoulette/Roulette";
    for (int i = 0; i < 20 && game.Fields(wheel, "Roulette").value("winnerName", "").empty(); ++i) game.Step(0.5f);
    const std::string winner = game.Fields(wheel, "Roulette").value("winnerName", "");
    ASSERT_FALSE(winner.empty()) << "the wheel stopped on someone";
    game.Step(1.8f);
    game.Shot("affection_wheel_prize");
    game.Step(6);
    const int points = game.Record(winner).value("Affection", 0);
    EXPECT_EQ(points % 100, 1) << winner << " reached the next heart and one point past it";
    EXPECT_TRUE(game.Record(winner).value("readyToTalk", false));
}
