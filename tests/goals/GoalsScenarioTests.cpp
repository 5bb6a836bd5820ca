#include <nlohmann/json.hpp>
#include <string>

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
