// The whole game through the automation driver: a bot plays a three-stage level from the
// tile-match scene to its end panel and goes back to the cafe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The fixed seed gives the same deal on each run, and the content folder is passed in so that the
// test can supply its own fields.
class Game : public GameProcess {
public:
    Game(const std::string& dataDir, const std::string& contentDir)
        : GameProcess(dataDir, {"--content-dir", contentDir, "--seed", "5"}) {}
};

// The shipped content with its own field file: a three-stage level of tiles that are all free,
// so the bot's way through does not hang on the luck of the deal.
std::string ContentWithOpenFields(const TempFolder& folder) {
    const fs::path shipped = TILECAFE_CONTENT_DIR;
    for (auto& entry : fs::directory_iterator(shipped)) {
        const std::string name = entry.path().filename().string();
        // The field file is left out of the links because it is written anew below; opening a link
        // to it for writing would overwrite the shipped file.
        if (name == "MahjongField.json") continue;
        fs::create_symlink(entry.path(), fs::path(folder.path) / name);
    }
    std::FILE* f = std::fopen((folder / "MahjongField.json").c_str(), "w");
    // Three rows of five tiles make fifteen, five triples. The empty rows and columns between them
    // leave no two tiles as neighbours, so none can cover another.
    std::fputs(R"({"fields":[{"rows":[{"items":[1,0,1,0,1,0,1,0,1]},{"items":[0]},{"items":[1,0,1,0,1,0,1,0,1]},
        {"items":[0]},{"items":[1,0,1,0,1,0,1,0,1]}]}]})",
               f);
    std::fclose(f);
    return folder.path;
}

TEST(TileMatchScenario, ABotPlaysAThreeStageLevelAndGoesBackToTheCafe) {
    TempFolder data, content;
    Game game(data.path, ContentWithOpenFields(content));
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.Send({{"cmd", "frames"}, {"n", 2}})["ok"]);
    for (const char* key : {"TutorComplete", "TutorBoosterComplete"})
        game.Send({{"cmd", "prefs.set"}, {"key", key}, {"int", 1}});
    game.Send({{"cmd", "prefs.set"}, {"key", "Day"}, {"int", 15}});
    // Balances the top bar shortens ("12.3K"); the end panel's wallets show them whole.
    game.Send({{"cmd", "prefs.set"}, {"key", "Coins"}, {"int", 12345}});
    game.Send({{"cmd", "prefs.set"}, {"key", "Gems"}, {"int", 2500}});
    ASSERT_TRUE(game.Send({{"cmd", "load"}, {"scene", 2}})["ok"]);

    int taps = 0;
    bool ended = false;
    for (int round = 0; round < 400 && !ended; ++round) {
        if (game.Send({{"cmd", "inspect"}, {"path", "Canvas/EndPanel"}}).value("activeSelf", false)) {
            ended = true;
            break;
        }
        ASSERT_FALSE(game.Send({{"cmd", "inspect"}, {"path", "Canvas/FailPanel"}}).value("activeSelf", false))
            << "the bot lost after " << taps << " taps";
        json tray = game.Send({{"cmd", "inspect"}, {"path", "Tray"}})["components"]["DeckContainer"]["tilePositions"];
        std::map<int, int> inTray, free;
        for (auto& slot : tray)
            if (slot[0].get<int>() > 0) ++inTray[slot[0].get<int>()];
        json tiles = game.Send({{"cmd", "find"}, {"component", "Tile"}})["objects"];
        std::string best;
        int bestScore = -1;
        for (auto& t : tiles)
            if (t["fields"]["opened"].get<bool>()) ++free[t["fields"]["value"].get<int>()];
        for (auto& t : tiles) {
            if (!t["fields"]["opened"].get<bool>()) continue;
            const int v = t["fields"]["value"].get<int>();
            const int score = inTray[v] * 10 + std::min(free[v], 3);
            if (score > bestScore) {
                bestScore = score;
                best = t["path"].get<std::string>();
            }
        }
        if (best.empty()) {
            game.Send({{"cmd", "step"}, {"seconds", 0.5}});
            continue;
        }
        json hit = game.Send({{"cmd", "tap"}, {"path", best}});
        ASSERT_TRUE(hit["ok"]) << hit.dump();
        ++taps;
        game.Send({{"cmd", "step"}, {"seconds", 0.2}});
    }
    ASSERT_TRUE(ended) << "no end panel after " << taps << " taps";
    EXPECT_EQ(taps, 45);  // three stages of fifteen tiles
    EXPECT_EQ(game.Send({{"cmd", "prefs.get"}, {"key", "MahjongCompleted"}})["value"], 1);
    json markers = game.Send({{"cmd", "find"}, {"component", "Image"}})["objects"];
    int lit = 0;
    for (auto& m : markers)
        if (m["path"].get<std::string>().find("LevelCounter/Marker") != std::string::npos &&
            m["fields"]["color"][3] == 1.0)
            ++lit;
    EXPECT_EQ(lit, 3);

    game.Send({{"cmd", "step"}, {"seconds", 2}});
    auto amount = [&](const std::string& path) {
        return game.Send({{"cmd", "inspect"}, {"path", path}})["components"]["Text"].value("text", std::string());
    };
    // Whole numbers, raised by whatever the level granted.
    for (const auto& [wallet, before] : std::map<std::string, int>{{"Canvas/EndPanel/WalletCoins/Amount", 12345},
                                                                   {"Canvas/EndPanel/WalletGems/Amount", 2500}}) {
        const std::string shown = amount(wallet);
        SCOPED_TRACE(wallet + " shows " + shown);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_GE(std::stoll(shown), before);
    }
    ASSERT_TRUE(game.Send({{"cmd", "tap"}, {"path", "Canvas/EndPanel/ToCafeButton"}})["ok"]);
    json arrived = game.Send({{"cmd", "until"}, {"scene", 3}, {"timeout", 15}});
    EXPECT_TRUE(arrived["ok"]) << arrived.dump();
    game.Send({{"cmd", "quit"}});
}

// The greedy tap of a bot: a tile whose face is already in the tray, else the face with most
// free copies. Empty when no tile is free.
std::string GreedyTap(Game& game) {
    json tray = game.Send({{"cmd", "inspect"}, {"path", "Tray"}})["components"]["DeckContainer"]["tilePositions"];
    std::map<int, int> inTray, free;
    for (auto& slot : tray)
        if (slot[0].get<int>() > 0) ++inTray[slot[0].get<int>()];
    json tiles = game.Send({{"cmd", "find"}, {"component", "Tile"}})["objects"];
    for (auto& t : tiles)
        if (t["fields"]["opened"].get<bool>()) ++free[t["fields"]["value"].get<int>()];
    std::string best;
    int bestScore = -1;
    for (auto& t : tiles) {
        if (!t["fields"]["opened"].get<bool>()) continue;
        const int v = t["fields"]["value"].get<int>();
        const int score = inTray[v] * 10 + std::min(free[v], 3);
        if (score > bestScore) {
            bestScore = score;
            best = t["path"].get<std::string>();
        }
    }
    return best;
}

// A free tile that does not clear a triple: its face is in the tray fewer than `below` times
// (1: a face not there yet; 2: also the second of a pair). The way to fill the tray on purpose.
std::string FillingTap(Game& game, int below) {
    json tray = game.Send({{"cmd", "inspect"}, {"path", "Tray"}})["components"]["DeckContainer"]["tilePositions"];
    std::map<int, int> held;
    for (auto& slot : tray) ++held[slot[0].get<int>()];
    const json tiles = game.Send({{"cmd", "find"}, {"component", "Tile"}})["objects"];
    for (auto& t : tiles)
        if (t["fields"]["opened"].get<bool>() && held[t["fields"]["value"].get<int>()] < below) return t["path"];
    return {};
}

bool Active(Game& game, const char* path) {
    return game.Send({{"cmd", "inspect"}, {"path", path}}).value("activeSelf", false);
}
int Pref(Game& game, const char* key) { return game.Send({{"cmd", "prefs.get"}, {"key", key}})["value"].get<int>(); }

class TileMatchDay : public ::testing::TestWithParam<int> {};

// On a day of each band a bot uses every booster, fills the meter, loses a stage, continues for
// gems and wins; the rewards reach the saved keys.
TEST_P(TileMatchDay, ABotUsesEveryBoosterLosesContinuesForGemsAndWins) {
    const int day = GetParam();
    TempFolder data;
    Game game(data.path, TILECAFE_CONTENT_DIR);
    ASSERT_TRUE(game.ok());
    game.Send({{"cmd", "frames"}, {"n", 2}});
    for (const char* key : {"TutorComplete", "TutorBoosterComplete"})
        game.Send({{"cmd", "prefs.set"}, {"key", key}, {"int", 1}});
    game.Send({{"cmd", "prefs.set"}, {"key", "Day"}, {"int", day}});
    game.Send({{"cmd", "prefs.set"}, {"key", "Gems"}, {"int", 60}});
    ASSERT_TRUE(game.Send({{"cmd", "load"}, {"scene", 2}})["ok"]);
    game.Send({{"cmd", "step"}, {"seconds", 5}});

    // Every booster once: two tiles in the tray, the Boomerang, the Eraser, the Shuffle.
    for (int k = 0; k < 2; ++k) {
        const std::string tap = FillingTap(game, 1);
        ASSERT_FALSE(tap.empty());
        game.Send({{"cmd", "tap"}, {"path", tap}});
        game.Send({{"cmd", "step"}, {"seconds", 0.4}});
    }
    for (const char* booster : {"Boomerang", "Eraser", "Shuffle"}) {
        ASSERT_TRUE(game.Send({{"cmd", "tap"}, {"path", std::string("Canvas/BottomPanel/") + booster}})["ok"]);
        game.Send({{"cmd", "step"}, {"seconds", 3.5}});
        EXPECT_EQ(Pref(game, booster), 1) << booster << " was used once";
    }

    // Lose the stage on purpose, then continue for 10 gems.
    for (int k = 0; k < 12 && !Active(game, "Canvas/FailPanel"); ++k) {
        const std::string tap = FillingTap(game, 2);
        if (tap.empty()) break;
        game.Send({{"cmd", "tap"}, {"path", tap}});
        game.Send({{"cmd", "step"}, {"seconds", 0.3}});
    }
    game.Send({{"cmd", "step"}, {"seconds", 1.5}});
    ASSERT_TRUE(Active(game, "Canvas/FailPanel")) << "the full tray lost the stage";
    ASSERT_TRUE(game.Send({{"cmd", "tap"}, {"path", "Canvas/FailPanel/Card/PaidContinueButton"}})["ok"]);
    game.Send({{"cmd", "step"}, {"seconds", 3}});
    EXPECT_EQ(Pref(game, "Gems"), 50);
    int revives = 1;

    // Play on to the end panel, continuing again if the bot loses.
    bool won = false;
    int round = 0;
    for (; round < 600 && !won; ++round) {
        if (Active(game, "Canvas/EndPanel")) {
            won = true;
            break;
        }
        if (Active(game, "Canvas/FailPanel")) {
            game.Send({{"cmd", "step"}, {"seconds", 1}});
            game.Send({{"cmd", "tap"}, {"path", "Canvas/FailPanel/Card/PaidContinueButton"}});
            game.Send({{"cmd", "step"}, {"seconds", 3}});
            ++revives;
            continue;
        }
        const std::string tap = GreedyTap(game);
        if (tap.empty()) {
            game.Send({{"cmd", "step"}, {"seconds", 0.5}});
            continue;
        }
        game.Send({{"cmd", "tap"}, {"path", tap}});
        game.Send({{"cmd", "step"}, {"seconds", 0.2}});
    }
    ASSERT_TRUE(won) << "no end panel after " << round << " rounds and " << revives << " continues; "
                     << game.Send({{"cmd", "inspect"}, {"path", "Tray"}}).dump();
    game.Send({{"cmd", "step"}, {"seconds", 8}});

    const json meter = game.Send(
        {{"cmd", "inspect"}, {"path", "Canvas/TopPanel/ComboMeter"}})["components"]["BonusManager"];
    ASSERT_FALSE(meter["bonusesGained"].empty()) << "the meter filled at least once";
    EXPECT_EQ(Pref(game, "MahjongCompleted"), 1);
    EXPECT_FLOAT_EQ(meter["spentRes"]["CurrencyGems"].get<float>(), 10.f * static_cast<float>(revives));
    // What the meter won is saved: pending coins and gems for the cafe's wallet, boosters in stock.
    const json gained = meter["gainedRes"];
    auto gain = [&gained](const char* type) {
        return gained.contains(type) ? static_cast<int>(gained[type].get<float>()) : 0;
    };
    EXPECT_EQ(Pref(game, "BonusCoins"), gain("CurrencyCoins"));
    EXPECT_EQ(Pref(game, "BonusGems"), gain("CurrencyGems"));
    EXPECT_EQ(Pref(game, "Gems"), 60 - 10 * revives);
    EXPECT_EQ(Pref(game, "Boomerang"), 1 + gain("BoosterBoomerang") + gain("BoosterEach"));
    EXPECT_EQ(Pref(game, "Shuffle"), 1 + gain("BoosterShuffle") + gain("BoosterEach"));
    // The continue's free erase does not count against the stock.
    EXPECT_EQ(Pref(game, "Eraser"), 1 + gain("BoosterEraser") + gain("BoosterEach"));
    game.Send({{"cmd", "quit"}});
}

INSTANTIATE_TEST_SUITE_P(Bands, TileMatchDay, ::testing::Values(3, 8, 20));

}  // namespace
