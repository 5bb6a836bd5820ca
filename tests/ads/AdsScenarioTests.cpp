#include <nlohmann/json.hpp>
#include <string>

#include "support/CafeBot.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

// The ads played through the automation driver, in the real game.
namespace {
using nlohmann::json;

const std::string kCard = "Overlay/LevelFinishPanel/Card";
const std::string kTriple = kCard + "/Buttons/TripleIncomeButton";

int Coins(GameProcess& game) { return game.Send({{"cmd", "prefs.get"}, {"key", "Coins"}}).value("value", 0); }
float TimeScale(GameProcess& game) { return game.Send({{"cmd", "timescale"}}).value("value", -1.f); }
std::string Look(GameProcess& game) { return game.Fields(kTriple, "RewardButton").value("look", ""); }

// A cafe day on `day` that takes `takings` coins, ended by the debug skip, up to its accounts.
void DayToAccounts(GameProcess& game, int day, int takings) {
    CafeBot::TodaysRewardTaken(game);
    game.SetInt("TutorComplete", 1);
    // The day-2 market tutorial has its own tests.
    game.SetInt("TutorMarketComplete", 1);
    game.SetInt("MahjongCompleted", 1);
    game.SetInt("Day", day);
    game.Ok({{"cmd", "load"}, {"scene", 3}});
    game.Step(1);
    game.Tap("Overlay/MorningScreen/StartFrame/StartButton");
    // The day opens 4.2 s after the tap: the morning screen closes (1.7 s), then the banner (2.5 s).
    game.Step(5);
    game.Ok({{"cmd", "call"}, {"component", "CheatPanel"}, {"method", "AddCoins"}, {"args", takings}});
    game.Ok({{"cmd", "call"}, {"component", "MergeGameManager"}, {"method", "DebugSkipDay"}});
    // An evening visitor may come first; the accounts follow their talk.
    for (int round = 0; round < 400 && !game.Active("Overlay/LevelFinishPanel"); ++round)
        if (!CafeBot::TalkThrough(game)) game.Step(0.5f);
    ASSERT_TRUE(game.Active("Overlay/LevelFinishPanel"));
    game.Step(1.5f);
}

// Taps the offer and waits for the house ad it opens (or for the attempt to end).
void TapOffer(GameProcess& game) {
    ASSERT_EQ(Look(game), "ready");
    game.Tap(kTriple);
    game.Step(0.2f);
}
}  // namespace

TEST(AdsScenario, FailedAndEarlyClosedVideosPayNothingAndAWatchedOneTriplesTheDay) {
    TempFolder data;
    GameProcess game(data.path);
    ASSERT_TRUE(game.ok());
    // No video to be had when the accounts open: the offer waits, and turns ready when one comes.
    game.Ok({{"cmd", "ads"}, {"available", false}});
    DayToAccounts(game, 2, 40);
    EXPECT_EQ(Look(game), "waiting");
    game.Shot("ads_button_waiting");
    game.Ok({{"cmd", "ads"}, {"available", true}});
    game.Step(1.2f);
    EXPECT_EQ(Look(game), "ready");
    game.Shot("ads_button_ready");
    const int before = Coins(game);

    game.Ok({{"cmd", "ads"}, {"next", "fail"}});
    TapOffer(game);
    EXPECT_EQ(game.Send({{"cmd", "ads"}}).value("showing", json()), json());
    EXPECT_EQ(TimeScale(game), 1.f) << "a failed show must not freeze the game";
    game.Ok({{"cmd", "until"}, {"path", kTriple + "/Ready"}, {"exists", true}, {"timeout", 1}});
    game.Step(3);
    EXPECT_EQ(Look(game), "ready") << "the offer comes back once the next video has loaded";

    game.Ok({{"cmd", "ads"}, {"next", "play"}});
    TapOffer(game);
    EXPECT_EQ(game.Send({{"cmd", "ads"}}).value("showing", json()), "rewarded");
    EXPECT_EQ(TimeScale(game), 0.f);
    game.Step(3);
    game.Shot("ads_rewarded");
    game.Tap("HouseAd/CloseButton");
    game.Step(0.3f);
    ASSERT_TRUE(game.Active("HouseAd/Warning"));
    game.Shot("ads_rewarded_warning");
    EXPECT_EQ(game.Fields("HouseAd/Warning/Box/Message", "Text").value("text", ""),
              "No reward \xE2\x80\x94 watch to the end to get it");
    game.Tap("HouseAd/Warning/Box/CloseAnywayButton");
    game.Step(0.3f);
    EXPECT_EQ(TimeScale(game), 1.f);
    EXPECT_EQ(Coins(game), before);
    EXPECT_EQ(Look(game), "ready") << "closed early, the offer stands";

    game.Step(1);
    TapOffer(game);
    game.Step(15.f + 0.5f);
    game.Shot("ads_rewarded_end");
    game.Tap("HouseAd/EndCard/Plate/CollectButton");
    game.Step(0.5f);
    game.Shot("ads_button_received");
    EXPECT_EQ(Coins(game), before + 60) << "2 x 40 - 20 bonus coins";
    json income = game.Fields(kCard + "/Income/Value", "Text");
    EXPECT_EQ(income.value("text", ""), "90$");
    EXPECT_EQ(income["color"], json::parse("[0.9843137264251709,0.843137264251709,0.22745098173618317,1.0]"));
    EXPECT_EQ(Look(game), "received");
    EXPECT_EQ(game.Fields("Overlay/Announcements/AdRewardAnnouncer/Text", "Text").value("text", ""),
              "60 bonus coins gained!");
    EXPECT_EQ(game.Fields("AdManager", "AdManager").value("rewardValue", 0), 60);
}

TEST(AdsScenario, InterstitialBetweenTheCafeAndTheTileMatchFromDayThreeOnly) {
    struct Case {
        int dayPlayed;
        bool interstitial;
    };
    // The day counter has moved on when the accounts lead to the tile-match: day 1 leads into day 2.
    for (Case c : {Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE(c.dayPlayed);
        TempFolder data;
        GameProcess game(data.path);
        DayToAccounts(game, c.dayPlayed, 0);
        game.Ok({{"cmd", "ads"}, {"cooldown", 0}});
        game.Tap(kCard + "/Buttons/ContinueButton");
        game.Step(1.5f);
        json ads = game.Send({{"cmd", "ads"}});
        EXPECT_EQ(ads.value("showing", json()), c.interstitial ? json("interstitial") : json());
        if (c.interstitial) {
            game.Shot("ads_interstitial");
            EXPECT_EQ(TimeScale(game), 0.f);
            EXPECT_FALSE(game.Active("HouseAd/CloseButton")) << "the close control comes after five seconds";
            game.Step(5.2f);
            game.Shot("ads_interstitial_closable");
            game.Tap("HouseAd/CloseButton");
            EXPECT_EQ(game.Send({{"cmd", "ads"}}).value("waitTime", -1), 180) << "the cooldown restarts at the close";
        }
        game.Ok({{"cmd", "until"}, {"scene", 2}, {"timeout", 20}});
        game.Step(1);
        EXPECT_EQ(TimeScale(game), 1.f);
    }
}

// The prompt waits for the player to leave the end panel and then shows alone; its answer carries on
// to the cafe.
TEST(AdsScenario, TheRatePanelComesWithTheThirdWinFromDayFiveAndRatingEndsIt) {
    TempFolder data;
    GameProcess game(data.path);
    game.SetInt("TutorComplete", 1);
    game.SetInt("Day", 6);
    game.SetInt("RateUsWins", 2);
    game.Ok({{"cmd", "ads"}, {"online", false}});
    game.Ok({{"cmd", "load"}, {"scene", 2}});
    game.Step(3);
    for (int stage = 0; stage < 3 && !game.Active("Canvas/EndPanel"); ++stage) {
        game.Send({{"cmd", "call"}, {"component", "MahjongController"}, {"method", "DebugWin"}});
        game.Step(3);
    }
    ASSERT_TRUE(game.Active("Canvas/EndPanel"));
    EXPECT_FALSE(game.Active("Canvas/RateUsPanel")) << "the prompt lies over the end panel's buttons";
    game.Tap("Canvas/EndPanel/ToCafeButton");
    game.Step(0.3f);
    EXPECT_FALSE(game.Active("Canvas/EndPanel"));
    ASSERT_TRUE(game.Active("Canvas/RateUsPanel"));
    game.Tap("Canvas/RateUsPanel/Card/Stars/Star#3");
    game.Step(0.3f);
    game.Shot("ads_rate_panel");
    EXPECT_EQ(game.Fields("Canvas/RateUsPanel", "RateUsPanel").value("stars", 0), 4);
    game.Tap("Canvas/RateUsPanel/Card/RateButton");
    game.Step(0.5f);
    EXPECT_EQ(game.Send({{"cmd", "prefs.get"}, {"key", "game_rated"}}).value("value", 0), 1);
    EXPECT_FALSE(game.Active("Canvas/RateUsPanel"));
    EXPECT_TRUE(game.Send({{"cmd", "until"}, {"scene", 3}, {"timeout", 15}}).value("ok", false))
        << "the answer did not lead on to the cafe";
}
