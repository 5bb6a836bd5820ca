/*
 * Plays whole sessions: each test starts the game on a temporary data folder and drives it with
 * JSON commands that tap, wait, step time and inspect objects. Answers come back as JSON, and the
 * tests compare scene indices, component fields and saved values in them. A second Game on the
 * same folder stands for a later run, so the first one must be gone before it starts; inner blocks
 * see to that. Waits for a scene carry a timeout, and a few frames usually follow so that the
 * screen has settled before it is read.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
// Fixes the seed at 7, so that random choices do not vary between runs. The debug switch is off by
// default, and the cheat panel test relies on that.
class Game : public GameProcess {
public:
    explicit Game(const std::string& dataDir, bool debug = false)
        : GameProcess(dataDir, debug ? std::vector<std::string>{"--seed", "7", "--debug"}
                                     : std::vector<std::string>{"--seed", "7"}) {}
};

// Returns at the first event that matches both fields. Each event must carry both keys, because
// operator[] on a const json object neither adds nor defaults a missing one.
bool HasEvent(const nlohmann::json& events, const std::string& service, const std::string& name) {
    for (const auto& e : events)
        if (e["service"] == service && e["name"] == name) return true;
    return false;
}
}  // namespace

TEST(ShellScenario, NewPlayerGoesFromLoadingToTheStartScreenAndPlayOpensTheTutorial) {
    TempFolder data;
    Game game(data.path);
    // The game starts in scene 0 and moves on to scene 1 by itself, so the test only waits.
    EXPECT_EQ(game.Ok({{"cmd", "scene"}})["index"], 0);
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
    game.Ok({{"cmd", "frames"}, {"n", 60}});
    auto level = game.Ok({{"cmd", "inspect"}, {"path", "Canvas/Counters/LevelCounter/Text"}});
    EXPECT_EQ(level["components"]["Text"]["text"], "1");
    auto controls = game.Ok({{"cmd", "inspect"}, {"path", "Canvas/StartControls"}});
    // An alpha of 0 means the usual start controls are hidden from a new player, who goes on
    // through the Welcome button instead.
    EXPECT_EQ(controls["components"]["CanvasGroup"]["alpha"], 0);

    game.Ok({{"cmd", "tap"}, {"path", "Canvas/Welcome/StartButton"}});
    // Scene 4 is the tutorial; returning players are sent to scene 2 or 3 in the tests below.
    game.Ok({{"cmd", "until"}, {"scene", 4}, {"timeout", 10}});
    game.Ok({{"cmd", "frames"}, {"n", 60}});
    EXPECT_EQ(game.Ok({{"cmd", "inspect"}, {"path", "SceneLoader/Curtain"}})["components"]["SceneLoader"]["loading"],
              false);

    auto events = game.Ok({{"cmd", "analytics"}})["events"];
    EXPECT_TRUE(HasEvent(events, "product", "[user] registred"));
    EXPECT_TRUE(HasEvent(events, "product", "[window] starter_screen_shown"));
    // The bound is exclusive: asking for events since the last seq must not return that last event
    // again.
    auto since = game.Ok({{"cmd", "analytics"}, {"since", events.back()["seq"]}})["events"];
    EXPECT_TRUE(since.empty());
    EXPECT_TRUE(game.Ok({{"cmd", "file.exists"}, {"path", "persistent:analytics.sqlite"}})["exists"]);
    EXPECT_TRUE(game.Ok({{"cmd", "file.exists"}, {"path", "persistent:analytics.log"}})["exists"]);
}

TEST(ShellScenario, ReturningPlayerIsRoutedByTileMatchCompletion) {
    TempFolder data;
    {
        Game game(data.path);
        game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
        game.Ok({{"cmd", "prefs.set"}, {"key", "Day"}, {"int", 5}});
        // This value decides the route: with it set, Play leads to scene 3, while the damaged-save
        // test below never sets it and lands in scene 2.
        game.Ok({{"cmd", "prefs.set"}, {"key", "MahjongCompleted"}, {"int", 1}});
    }
    Game game(data.path);
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
    game.Ok({{"cmd", "frames"}, {"n", 30}});
    EXPECT_EQ(game.Ok({{"cmd", "inspect"}, {"path", "Canvas/Counters/DayCounter"}})["components"]["Text"]["text"],
              "Day 5");
    game.Ok({{"cmd", "tap"}, {"path", "Canvas/StartControls/PlayButton"}});
    game.Ok({{"cmd", "until"}, {"scene", 3}, {"timeout", 10}});
}

TEST(ShellScenario, SettingsPanelPausesAndItsVolumesSurviveARestart) {
    TempFolder data;
    {
        Game game(data.path);
        game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
        // A returning player: a new player's start screen wipes the store at every start.
        game.Ok({{"cmd", "prefs.set"}, {"key", "Day"}, {"int", 2}});
        game.Ok({{"cmd", "tap"}, {"path", "Canvas/SettingsButton"}});
        // The slide takes its time even though the game is paused, and the taps on the card need
        // the panel in place.
        game.Ok({{"cmd", "step"}, {"seconds", 1.3}});
        EXPECT_EQ(game.Ok({{"cmd", "timescale"}})["value"], 0);
        // Far left of the music slider: below the mute threshold.
        game.Ok({{"cmd", "tap"}, {"screen", {374, 570}}});
        auto slider = game.Ok({{"cmd", "inspect"}, {"path", "Canvas/PausePanel/Card/MusicSlider"}});
        EXPECT_LT(slider["components"]["Slider"]["value"].get<float>(), 0.05f);
        game.Ok({{"cmd", "tap"}, {"path", "Canvas/PausePanel/Card/VibrationButton"}});
        game.Ok({{"cmd", "tap"}, {"path", "Canvas/PausePanel/Card/DoneButton"}});
        game.Ok({{"cmd", "step"}, {"seconds", 1.3}});
        EXPECT_EQ(game.Ok({{"cmd", "timescale"}})["value"], 1);
    }
    Game game(data.path);
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
    game.Ok({{"cmd", "frames"}, {"n", 5}});
    EXPECT_EQ(game.Ok({{"cmd", "prefs.get"}, {"key", "volumeMusic"}})["value"], 0);
    EXPECT_EQ(game.Ok({{"cmd", "prefs.get"}, {"key", "VibState"}})["value"], 0);
    // The panel is not opened in this run, so the mark must have been set from the saved volume at
    // start.
    auto mark = game.Ok({{"cmd", "inspect"}, {"path", "Canvas/PausePanel/Card/MusicButton/Off"}});
    EXPECT_EQ(mark["activeSelf"], true);
}

TEST(ShellScenario, CheatPanelCallsAddToTheSavedProgress) {
    TempFolder data;
    Game game(data.path);
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
    // The answer carries the new balance one level deep: {"ok":true,"result":120}.
    EXPECT_EQ(game.Ok({{"cmd", "call"}, {"component", "CheatPanel"}, {"method", "AddCoins"}, {"args", 120}})["result"],
              120);
    // The argument is a list here and a bare number above; both forms must reach the method.
    EXPECT_EQ(game.Ok({{"cmd", "call"}, {"component", "CheatPanel"}, {"method", "AddExp"}, {"args", {11}}})["result"],
              11);
    EXPECT_EQ(game.Ok({{"cmd", "prefs.get"}, {"key", "Coins"}})["value"], 120);
    // A new player starts at level 1, and 11 points are enough to raise the saved level to 2.
    EXPECT_EQ(game.Ok({{"cmd", "prefs.get"}, {"key", "Level"}})["value"], 2);
    // Text in place of a number must be refused. Send is used where a failed answer is the
    // expected one.
    EXPECT_FALSE(game.Send({{"cmd", "call"}, {"component", "CheatPanel"}, {"method", "AddGems"}, {"args", "x"}})["ok"]);
    // Not a debug run: the panel is not on screen.
    EXPECT_FALSE(game.Send({{"cmd", "inspect"}, {"path", "Canvas/CheatPanel"}})["ok"]);
}

TEST(ShellScenario, AnUnreadableDayRowIsADamagedSaveNotANewPlayer) {
    TempFolder data;
    {
        Game game(data.path);
        game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
        game.Ok({{"cmd", "prefs.set"}, {"key", "Day"}, {"int", 9}});
        game.Ok({{"cmd", "prefs.set"}, {"key", "Coins"}, {"int", 77}});
        game.Ok({{"cmd", "prefs.set"}, {"key", "Level"}, {"int", 4}});
        game.Ok({{"cmd", "prefs.set"}, {"key", "TutorComplete"}, {"int", 1}});
    }
    const std::string store = data.path + "/prefs.sqlite";
    // The first statement changes the kind of the row; the second stores 9000000000, which is
    // beyond the int maximum of 2147483647. The second one works on the store as the previous pass
    // left it.
    const char* tampers[] = {"UPDATE prefs SET kind = 9 WHERE key = 'Day'",
                             "UPDATE prefs SET ival = 9000000000 WHERE key = 'Day'"};
    for (const char* sql : tampers) {
        SCOPED_TRACE(sql);
        sqlite3* db = nullptr;
        // The file is changed and closed again before the game starts, so the two never hold it at
        // once.
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        Game game(data.path);
        game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
        game.Ok({{"cmd", "frames"}, {"n", 30}});
        auto prefs = game.Ok({{"cmd", "prefs.dump"}})["prefs"];
        // A new player's start wipes the store, so surviving coins and level show that the player
        // was not taken for one. The day itself falls back to 1.
        EXPECT_EQ(prefs["Coins"]["value"], 77);
        EXPECT_EQ(prefs["Level"]["value"], 4);
        EXPECT_TRUE(prefs.contains("TutorComplete"));
        EXPECT_EQ(game.Fields("Canvas/Counters/DayCounter", "Text")["text"], "Day 1");
        // Play leads to the day's scene, not into the first-run tutorial.
        game.Ok({{"cmd", "tap"}, {"path", "Canvas/StartControls/PlayButton"}});
        game.Ok({{"cmd", "until"}, {"scene", 2}, {"timeout", 10}});
    }
}

TEST(ShellScenario, OutOfRangeSavedNumbersReadClampedAndTheCafeStarts) {
    TempFolder data;
    Game game(data.path);
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
    struct Case {
        int level, exp;
        const char* shown;
        int read;
    };
    // Levels are held to 1 through 65: -50 reads as 1, 66 as 65, and 7 stays 7. The text on the
    // start screen and the level in the cafe are checked separately.
    const Case cases[] = {{-1, 0, "1", 1}, {-50, 5, "1", 1}, {66, 0, "65", 65}, {1000, 12, "65", 65}, {7, 3, "7", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The largest int as the day and a completion value of 5 instead of 1 must still lead to
        // the cafe, scene 3.
        game.SetInt("Day", 2'147'483'647);
        game.SetInt("MahjongCompleted", 5);
        game.SetInt("Level", c.level);
        game.SetInt("Exp", c.exp);
        // One game serves all cases; loading scene 1 again makes it read the values just set.
        game.Ok({{"cmd", "load"}, {"scene", 1}});
        game.Ok({{"cmd", "frames"}, {"n", 10}});
        EXPECT_EQ(game.Fields("Canvas/Counters/LevelCounter/Text", "Text")["text"], c.shown);
        game.Ok({{"cmd", "tap"}, {"path", "Canvas/StartControls/PlayButton"}});
        game.Ok({{"cmd", "until"}, {"scene", 3}, {"timeout", 10}});
        game.Ok({{"cmd", "step"}, {"seconds", 3}});
        auto levels = game.Ok({{"cmd", "find"}, {"component", "PlayerLevel"}})["objects"];
        // Stops the test when the count is wrong, since the first entry is read next.
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0]["fields"]["level"], c.read);
        // This must hold at level 65 too, where there is no higher level to take a number from.
        EXPECT_GT(levels[0]["fields"]["neededExp"].get<int>(), 0);
    }
}
