// The real game, headless, through its automation channel: a townsperson's heart scene from the
// serve that earns it to the saved record, and the evening visitor before the day's accounts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/Files.h"
#include "support/CafeBot.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"
#include "townsfolk/Dialogue_Settings.h"

namespace {
using nlohmann::json;

// Starts the game with a fixed seed and frame rate so that runs can be repeated. The daily reward
// is dealt with in the constructor, before a test sends its own commands.
class Game : public GameProcess {
public:
    explicit Game(const std::string& dataDir) : GameProcess(dataDir, {"--seed", "3", "--fps", "30"}) {
        CafeBot::TodaysRewardTaken(*this);
    }
};

// Makes the first meal of the client's order and serves it, as a quick player would.
void ServeOneMeal(Game& game) {
    // Reads the orders anew on each call and serves only the first. With no order it does nothing
    // and no time passes, so callers have to step the game themselves.
    json orders = game.Fields("Client", "Client").value("orders", json::array());
    if (!orders.empty()) CafeBot::CookAndServe(game, orders[0]);
}

json Record(Game& game, const std::string& name) {
    json records = game.Fields("ClientsAffection", "ClientsAffection")["clientData"]["records"];
    for (const auto& r : records)
        if (r.value("spriteName", "") == name) return r;
    // An empty object and not null, so callers can still use value() with a default when the name
    // is not found.
    return json::object();
}

// Only the first of the 25 records gets the given affection. With 99 it stands one point below the
// 100 that the test expects once she has been served.
std::string Roster(int firstAffection) {
    json records = json::array();
    for (int i = 0; i < 25; ++i)
        records.push_back({{"spriteName", "ClientAtlas_" + std::to_string(i)},
                           {"Affection", i == 0 ? firstAffection : 0},
                           {"readyToTalk", false},
                           {"readyToGiveQuest", false},
                           {"actualDialogNumber", 0},
                           {"actualTaskNumber", 0},
                           {"questInProgress", false},
                           {"affectionMult", 1}});
    return json{{"records", records}}.dump();
}

const std::string kPanel = "DialogCanvas";
const std::string kBubbleText = "DialogBubbleCanvas/BubbleAnchor/SpeechBubble/Text";

// The defaults count as busy, so a presenter that is not there yet makes the caller wait instead
// of tapping too early.
bool Settled(Game& game) {
    json x = game.Fields("Client", "DialogXml");
    return !x.value("typing", true) && !x.value("animating", true);
}
bool AnswersWaiting(Game& game) {
    // An active button may still be fading in, so the panel must be almost opaque before an answer
    // is tapped.
    return game.Active(kPanel + "/AnswerPanel/Answer") &&
           game.Fields(kPanel + "/AnswerPanel", "CanvasGroup").value("alpha", 0.f) > 0.99f;
}
}  // namespace

// Runs in two cafe days. On day 3 meals are served until the affection makes her ready to talk; on
// day 4 she comes back and the loop taps, answers and serves its way through her scene. The flags
// record which stages were seen, because the loop may end by reaching its limit.
TEST(DialogScenario, AHeartEarnedAtTheCounterBringsSceneZeroOnTheNextVisit) {
    TempFolder data;
    Game game(data.path);
    game.Step(0.1f);
    game.SetInt("TutorComplete", 1);
    game.SetInt("TutorMarketComplete", 1);
    game.SetInt("MahjongCompleted", 1);
    game.SetInt("Day", 3);
    game.Ok(
        {{"cmd", "file.write"}, {"path", "persistent:Resources/Clients/ClientDataWaffle.json"}, {"text", Roster(99)}});

    // Serve the day's visitors quickly until Mira (ClientAtlas_0) has been served.
    game.Ok({{"cmd", "load"}, {"scene", 3}});
    game.Step(0.3f);
    game.Tap("Overlay/MorningScreen/StartFrame/StartButton");
    game.Step(3);
    // Stops as soon as her record says she is ready. The limit of 300 rounds turns a game that
    // gets stuck into a failed assertion below.
    for (int round = 0; round < 300 && !Record(game, "ClientAtlas_0").value("readyToTalk", false); ++round) {
        json client = game.Fields("Client", "Client");
        // While a client is still moving or has not ordered, only time is passed.
        if (client.value("animating", true) || client.value("orders", json::array()).empty()) {
            game.Step(0.5f);
            continue;
        }
        ServeOneMeal(game);
    }
    json mira = Record(game, "ClientAtlas_0");
    ASSERT_TRUE(mira.value("readyToTalk", false)) << mira.dump();
    EXPECT_GE(mira.value("Affection", 0), 100);

    // The next visit: a new cafe day brings her forward; her scene 0 plays.
    game.SetInt("Day", 4);
    game.Ok({{"cmd", "load"}, {"scene", 3}});
    game.Step(0.3f);
    game.Tap("Overlay/MorningScreen/StartFrame/StartButton");
    game.Step(3);

    // The expected first line and the place of the pause come from the script in the source
    // content, so the test follows changes to its wording or length.
    auto script = Dialogue_Settings::Parse(
        *Files::ReadAll(std::string(TILECAFE_SOURCE_CONTENT) + "/Clients/TextAssets/ClientAtlas_0.xml"));
    ASSERT_TRUE(script.has_value());
    const DialogScene& scene = script->scenes.at(0);
    int endintro = -1;
    // Finds the first node marked endintro and stops there, since later marks do not count.
    for (size_t i = 0; i < scene.nodes.size() && endintro < 0; ++i)
        if (scene.nodes[i].endintro) endintro = static_cast<int>(i);
    ASSERT_GE(endintro, 0);

    bool sawFirstLine = false, orderedAtEndintro = false, servedDuringPause = false, answered = false, ended = false;
    bool started = false;
    // Each round reads the state anew and takes one step: serve another client, wait, serve the
    // speaker during the pause, answer, or tap on.
    for (int round = 0; round < 600 && !ended; ++round) {
        json player = game.Fields(kPanel, "DialogPlayer");
        const std::string speaker = player.value("clientName", "");
        if (speaker.empty()) {
            // An empty speaker means two things. Before the dialog it means that she has not come
            // forward, so other clients are served; once it has started it means that the dialog
            // is over.
            if (started) {
                ended = true;
                break;
            }
            json client = game.Fields("Client", "Client");
            if (!client.value("animating", true) && !client.value("orders", json::array()).empty()) {
                ServeOneMeal(game);
            } else {
                game.Step(0.5f);
            }
            continue;
        }
        started = true;
        EXPECT_EQ(speaker, "ClientAtlas_0");
        EXPECT_EQ(player.value("clientDialogNumber", -1), 0);
        if (!Settled(game)) {
            game.Step(0.25f);
            continue;
        }
        // The pause for the order. Taps would not resume the dialog, so the order is awaited and
        // served; the flag keeps this branch from running again.
        if (player.value("endIntro", false) && !servedDuringPause) {
            json client = game.Fields("Client", "Client");
            if (client.value("orders", json::array()).empty()) {
                game.Step(0.5f);
                continue;
            }
            // The player already points to the line after the pause: if node 2 carries endintro,
            // phraseId is 3 while she waits for her meal.
            orderedAtEndintro = player.value("phraseId", -1) == endintro + 1;
            // An order can hold several meals. Adding to round here shares the outer limit, so an
            // order that can never be completed does not loop forever.
            while (!game.Fields("Client", "Client").value("orders", json::array()).empty() && round++ < 600)
                ServeOneMeal(game);
            servedDuringPause = true;
            game.Step(2);
            continue;
        }
        std::string shown = game.Fields(kBubbleText, "Text").value("text", "");
        // Checked only once the line has settled, as a half-typed text would not match the script.
        if (player.value("phraseId", -1) == 0 && shown == scene.nodes[0].text) sawFirstLine = true;
        if (AnswersWaiting(game)) {
            game.Tap(kPanel + "/AnswerPanel/Answer");
            answered = true;
            game.Step(0.5f);
            continue;
        }
        // A tap on a point of the screen and not on a named object, so it goes through the game's
        // own input handling.
        game.Ok({{"cmd", "tap"}, {"screen", {540, 300}}});
        game.Step(0.3f);
    }
    EXPECT_TRUE(sawFirstLine);
    EXPECT_TRUE(orderedAtEndintro);
    EXPECT_TRUE(servedDuringPause);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ended);

    mira = Record(game, "ClientAtlas_0");
    EXPECT_EQ(mira.value("actualDialogNumber", -1), 1);
    EXPECT_FALSE(mira.value("readyToTalk", true));
    // The live record was checked above; this reads the file, to show that the progress was saved
    // as well.
    json saved = json::parse(
        game.Ok({{"cmd", "file.read"}, {"path", "persistent:Resources/Clients/ClientDataWaffle.json"}})
            .value("text", "{}"));
    // Index 0 is hers because Roster writes ClientAtlas_0 first.
    EXPECT_EQ(saved["records"][0]["spriteName"], "ClientAtlas_0");
    EXPECT_EQ(saved["records"][0]["actualDialogNumber"], 1);
    EXPECT_EQ(saved["records"][0]["readyToTalk"], false);
}

TEST(DialogScenario, TheEveningVisitorOfDayTwoComesBeforeTheAccounts) {
    TempFolder data;
    Game game(data.path);
    game.Step(0.1f);
    game.SetInt("TutorComplete", 1);
    game.SetInt("TutorMarketComplete", 1);
    game.SetInt("MahjongCompleted", 1);
    game.SetInt("Day", 2);
    game.Ok({{"cmd", "load"}, {"scene", 3}});
    game.Step(0.3f);
    game.Tap("Overlay/MorningScreen/StartFrame/StartButton");

    // Nobody is served: the visitors leave when their patience runs out and the day closes.
    bool visitorCame = false;
    for (int round = 0; round < 400 && !visitorCame; ++round) {
        game.Step(1);
        // Checked once per simulated second, with up to 400 seconds for the last client to leave.
        // The flag defaults to false until the player exists.
        visitorCame = game.Fields(kPanel, "DialogPlayer").value("specialEvent", false);
    }
    ASSERT_TRUE(visitorCame);
    EXPECT_EQ(game.Fields(kPanel, "DialogPlayer").value("clientName", ""), "Visitor_Mayor");
    EXPECT_EQ(game.Send({{"cmd", "prefs.get"}, {"key", "Day"}}).value("value", 0), 3) << "the day already advanced";

    bool answered = false;
    // Goes on until the visitor's name is cleared. The accounts panel is checked in every round,
    // so it is caught even if it appears only briefly during the talk.
    for (int round = 0; round < 200 && !game.Fields(kPanel, "DialogPlayer").value("clientName", "").empty(); ++round) {
        EXPECT_FALSE(game.Active("Overlay/LevelFinishPanel")) << "the accounts wait for the visitor";
        if (!Settled(game)) {
            game.Step(0.25f);
            continue;
        }
        if (AnswersWaiting(game)) {
            game.Tap(kPanel + "/AnswerPanel/Answer#1");
            answered = true;
        } else {
            game.Ok({{"cmd", "tap"}, {"screen", {540, 300}}});
        }
        game.Step(0.3f);
    }
    // Proves that the visitor's scene reached a question, and that the loop did not merely tap
    // through plain lines.
    EXPECT_TRUE(answered);
    // The townsfolk album plays the day's progress; closing it brings the accounts.
    for (int round = 0; round < 100 && !game.Active("Overlay/LevelFinishPanel"); ++round)
        if (!CafeBot::TalkThrough(game)) game.Step(0.5f);
    EXPECT_TRUE(game.Active("Overlay/LevelFinishPanel"));
}
