// Stress runs through the automation channel, meant for the sanitizer build: scenes replaced in the
// middle of play, and seeded random taps over the start screen, the cafe and the tile-match. Both are
// bounded and repeatable; a crash, a leak report or a game that stops answering fails them.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

class Game : public GameProcess {
public:
    explicit Game(const std::string& dataDir)
        : GameProcess(dataDir, {"--seed", "5", "--clock", "2026-12-23T09:00:00"}) {}

    json FindAll(const std::string& component) {
        json a = Send({{"cmd", "find"}, {"component", component}});
        return a.value("ok", false) ? a["objects"] : json::array();
    }
    int Scene() { return Send({{"cmd", "scene"}}).value("index", -1); }
    float TimeScale() { return Send({{"cmd", "timescale"}}).value("value", -1.f); }
    bool CurtainBusy() { return Fields("SceneLoader/Curtain", "SceneLoader").value("loading", false); }
};

// A player past the tutorial, in the middle of the game.
void SeedReturningPlayer(Game& game, int mahjongCompleted) {
    for (const char* key : {"TutorComplete", "TutorBoosterComplete", "TutorMarketComplete"}) game.SetInt(key, 1);
    game.SetInt("Day", 6);
    game.SetInt("MahjongCompleted", mahjongCompleted);
    game.SetInt("Coins", 300);
    game.SetInt("Level", 2);
    game.SetInt("Exp", 0);
}

// The game answers, its curtain is not stuck closed and time runs, or the ad or settings panel that
// stopped it can be closed.
void ExpectUsable(Game& game, const std::string& when) {
    SCOPED_TRACE(when);
    for (int i = 0; i < 40 && game.CurtainBusy(); ++i) game.Step(0.25f);
    EXPECT_FALSE(game.CurtainBusy()) << "the curtain stays closed";
    // A full-screen ad a reward button started holds time until it is closed, as a player closes it.
    if (game.TimeScale() == 0 && !game.Send({{"cmd", "ads"}}).value("showing", json()).is_null()) {
        game.Send({{"cmd", "ads.finish"}, {"result", "close"}});
        game.Step(0.5f);
    }
    if (game.TimeScale() == 0) {
        // A problem report form the taps opened over the settings panel closes first, by its cross (a
        // form resting off screen takes no tap).
        for (auto& form : game.FindAll("ProblemReportPanel")) {
            game.Send({{"cmd", "tap"}, {"path", form["path"].get<std::string>() + "/Card/CloseButton"}});
            game.Step(0.6f);
        }
        // So does a Privacy panel the taps opened inside it (it covers the settings' Done).
        for (auto& privacy : game.FindAll("PrivacyPanel")) {
            game.Send({{"cmd", "tap"}, {"path", privacy["path"].get<std::string>() + "/Card/CloseButton"}});
            game.Step(0.1f);
        }
        // A premium shop the taps opened holds time too: its thank-you panel is answered, then the shop closed.
        for (auto& shop : game.FindAll("MarketIAP")) {
            const std::string path = shop["path"].get<std::string>();
            game.Send({{"cmd", "tap"}, {"path", path + "/PackReward/Card/OkButton"}});
            game.Step(0.6f);
            game.Send({{"cmd", "tap"}, {"path", path + "/Window/Card/CloseButton"}});
            game.Step(0.6f);
        }
        if (game.TimeScale() == 1) return;
        json panels = game.FindAll("PausePanel");
        ASSERT_FALSE(panels.empty()) << "time stopped with no settings panel to resume it";
        game.Tap(panels[0]["path"].get<std::string>() + "/Card/DoneButton");
        game.Step(1.3f);
    }
    EXPECT_EQ(game.TimeScale(), 1) << "time stopped for good";
}

// Taps somewhere on screen: half the time on a button or tap area that is there, else anywhere.
// True when the touch reached something.
bool RandomTap(Game& game, std::mt19937& rng, json& targets, int& sinceRefresh) {
    if (sinceRefresh++ % 8 == 0) {
        targets = game.FindAll("Button");
        for (auto& t : game.FindAll("TapArea")) targets.push_back(t);
    }
    json answer;
    if (!targets.empty() && rng() % 2 == 0) {
        answer = game.Tap(targets[rng() % targets.size()]["path"].get<std::string>());
    } else {
        std::uniform_int_distribution<int> x(0, 1079), y(0, 1919);
        answer = game.Send({{"cmd", "tap"}, {"screen", {x(rng), y(rng)}}});
    }
    std::uniform_real_distribution<float> pause(0.02f, 0.6f);
    game.Step(pause(rng));
    return answer.contains("hit") && answer["hit"].is_string();
}
}  // namespace

TEST(Churn, ScenesReplacedInTheMiddleOfPlayLeaveNothingBehind) {
    TempFolder data;
    Game game(data.path);
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 20}});
    SeedReturningPlayer(game, 1);
    std::mt19937 rng(20261224);
    std::uniform_real_distribution<float> seconds(0.f, 2.5f);
    json targets;
    int sinceRefresh = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The cafe in the middle of its day, with a level-up playing on its bar.
        game.Ok({{"cmd", "load"}, {"scene", 3}});
        game.Tap("Overlay/MorningScreen/StartFrame/StartButton");
        game.Step(seconds(rng));
        game.Ok({{"cmd", "call"}, {"component", "PlayerLevel"}, {"method", "ChangeExp"}, {"args", 200}});
        for (int taps = static_cast<int>(rng() % 4); taps > 0; --taps) RandomTap(game, rng, targets, sinceRefresh);
        game.Step(seconds(rng) * 0.4f);
        // Straight into the tile-match, now or through the curtain.
        if (round % 2 == 0) {
            game.Ok({{"cmd", "load"}, {"scene", 2}});
        } else {
            game.Ok({{"cmd", "call"}, {"component", "MergeGameManager"}, {"method", "DebugSkipDay"}});
            game.Step(seconds(rng));
        }
        game.Step(seconds(rng));
        for (int taps = static_cast<int>(rng() % 5); taps > 0; --taps) RandomTap(game, rng, targets, sinceRefresh);
        // And back, sometimes while the curtain is still moving.
        game.Ok({{"cmd", "load"}, {"scene", round % 3 == 0 ? 1 : 3}});
        game.Step(seconds(rng) * 0.2f);
        game.SetInt("Exp", 0);
    }
    game.Ok({{"cmd", "load"}, {"scene", 1}});
    game.Step(1);
    ExpectUsable(game, "after the churn");
    EXPECT_EQ(game.Scene(), 1);
}

TEST(Churn, RandomTapsOverTheStartScreenTheCafeAndTheTileMatchNeverLeaveTheGameUnusable) {
    struct Phase {
        const char* name;
        int scene;
        int mahjongCompleted;
        int taps;
    };
    const Phase phases[] = {
        {"start screen, the cafe next", 1, 1, 120},
        {"start screen, the tile-match next", 1, 0, 120},
        {"cafe", 3, 1, 160},
        {"tile-match", 2, 0, 160},
    };
    TempFolder data;
    Game game(data.path);
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 20}});
    std::mt19937 rng(7);
    json targets;
    int sinceRefresh = 0;
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        SeedReturningPlayer(game, phase.mahjongCompleted);
        game.Ok({{"cmd", "load"}, {"scene", phase.scene}});
        game.Step(0.5f);
        sinceRefresh = 0;
        int hits = 0;
        std::set<int> scenes;
        for (int i = 0; i < phase.taps; ++i) {
            hits += RandomTap(game, rng, targets, sinceRefresh);
            json scene = game.Send({{"cmd", "scene"}});
            ASSERT_TRUE(scene.value("ok", false)) << "the game stopped answering at tap " << i;
            scenes.insert(scene.value("index", -1));
        }
        std::printf("%s: %d of %d taps hit something; scenes", phase.name, hits, phase.taps);
        for (int s : scenes) std::printf(" %d", s);
        std::printf("\n");
        ExpectUsable(game, phase.name);
    }
}
