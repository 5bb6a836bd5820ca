/*
 * Two end-to-end checks of capture mode. The first runs four game sessions in turn over one player
 * folder, alternating ordinary and capture runs, and reads the saves each one sees. The second
 * starts a day on a set clock and follows the replay by stepping game time, so its checks depend
 * on the step lengths adding up.
 */
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"
#include "support/TempFolder.h"

// The capture mode played through the automation driver, in the real game.
namespace {
using nlohmann::json;

bool Exists(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0;
}

// Returns the raw JSON value, so one helper compares with numbers and strings alike. Whether a key
// is there is read from the reply's "exists" field instead.
json Pref(GameProcess& game, const char* key) { return game.Send({{"cmd", "prefs.get"}, {"key", key}})["value"]; }
}  // namespace

TEST(CaptureScenario, TheFixedKeysLandInTheCaptureFolderAndThePlayersSavesAreUntouched) {
    TempFolder folder;
    const std::string player = folder.path + "/player";
    {
        // Each session has its own block, so its game is destroyed before the next is constructed
        // on the same folder.
        GameProcess game(player);
        ASSERT_TRUE(game.ok());
        game.SetInt("Coins", 1234);
        game.SetInt("Day", 9);
        game.Ok({{"cmd", "prefs.set"}, {"key", "loginDay"}, {"string", "2026-12-01 00:00:00 +01:00"}});
        // Without --capture there is no capture scene to load.
        EXPECT_FALSE(game.Send({{"cmd", "load"}, {"scene", 95}}).value("ok", true));
    }
    {
        GameProcess game(player, {"--capture"});
        ASSERT_TRUE(game.ok());
        const json scene = game.Ok({{"cmd", "scene"}});
        EXPECT_EQ(scene.value("name", ""), "Capture");
        game.Step(0.5f);
        EXPECT_EQ(Pref(game, "Coins"), 627);
        EXPECT_EQ(Pref(game, "Day"), 25);
        EXPECT_EQ(Pref(game, "Gems"), 5);
        EXPECT_EQ(Pref(game, "Cups"), "CatsCup");
        EXPECT_EQ(Pref(game, "TutorMarketComplete"), 1);
        // The default is true, so a reply without the field fails the check instead of passing it.
        EXPECT_FALSE(game.Send({{"cmd", "prefs.get"}, {"key", "loginDay"}}).value("exists", true));
        // This value must not turn up again: the ordinary run below expects 1234 and the next
        // capture run 627.
        game.SetInt("Coins", 9999);  // a recording spends what it likes
    }
    EXPECT_TRUE(Exists(player + "-capture/prefs.sqlite"));
    {
        GameProcess game(player);
        ASSERT_TRUE(game.ok());
        EXPECT_EQ(Pref(game, "Coins"), 1234);
        EXPECT_EQ(Pref(game, "Day"), 9);
        EXPECT_EQ(Pref(game, "loginDay"), "2026-12-01 00:00:00 +01:00");
        // One of the keys the capture state sets and the player never did, so finding it here
        // would mean capture saves had leaked.
        EXPECT_FALSE(game.Send({{"cmd", "prefs.get"}, {"key", "TutorBoosterComplete"}}).value("exists", true));
    }
    {
        GameProcess game(player, {"--capture"});
        ASSERT_TRUE(game.ok());
        game.Step(0.2f);
        EXPECT_EQ(Pref(game, "Coins"), 627) << "every capture run starts from the same state";
    }
}

TEST(CaptureScenario, TheReplayServesTheLineUpsClientsInOrder) {
    TempFolder folder;
    GameProcess game(folder.path + "/player", {"--capture", "--clock", "2026-12-23T09:00:00"});
    ASSERT_TRUE(game.ok());
    game.Step(0.5f);
    game.Shot("capture-morning");
    const json line = game.Fields("Client", "CreoClient")["clientsCreo"][0];
    // The line-up's first two entries are indexed below and three served clients are expected, so
    // a shorter list stops the test here.
    ASSERT_GE(line.size(), 3u);
    EXPECT_EQ(game.Tap("Overlay/MorningScreen/StartFrame/StartButton").value("hit", ""),
              "Overlay/MorningScreen/StartFrame/StartButton");
    // The first townsperson of the line-up comes five seconds into the day (the day opens 4.2 s after
    // the tap) with exactly their order; the replay serves it 10.2 s after the tap.
    game.Step(10.0f);
    // Ten seconds after the tap lies between the arrival at 4.2 + 5 = 9.2 s and the serving at
    // 10.2 s, so the first client still has the full order.
    json client = game.Fields("Client", "CreoClient");
    EXPECT_EQ(client.value("clientName", ""), line[0].value("clientCreo", ""));
    ASSERT_EQ(client["orders"].size(), line[0]["selectedOrder"].size());
    game.Step(3.9f);
    // The earlier reply is a snapshot, so the fields are fetched again, now 13.9 s after the tap.
    client = game.Fields("Client", "CreoClient");
    EXPECT_EQ(client.value("clientName", ""), line[1].value("clientCreo", ""));
    game.Shot("capture-run");
    game.Step(8.0f);
    client = game.Fields("Client", "CreoClient");
    const json clicker = game.Fields("FakeClicker", "FakeClicker");
    EXPECT_EQ(clicker.value("tapsSent", 0), static_cast<int>(clicker["clickSeq"].size()))
        << "every tap found its target";
    EXPECT_EQ(client.value("served", 0), 3);
    EXPECT_GT(Pref(game, "Coins").get<int>(), 627);
}
