/*
 * Drives a running game process through the problem-report form and checks what comes of it: the
 * zip in the data folder, the note shown to the player and the request a local Collector receives.
 * The tests open the form with OpenForm, pick a topic, send, and read the panel's lastReport field
 * to find the bundle. They differ in whether the game is launched with a collector address and
 * whether analytics recording is on. Where a collector is involved, batches of frames alternate
 * with short real sleeps, because the request travels in real time while the game moves on by
 * frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Collector.h"
#include "engine/platform/Files.h"
#include "engine/replay/ReplayFile.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

constexpr const char* kForm = "Canvas/ProblemReport/Card/Form/";

// Gives an empty object when no panel is found, so callers can still use value() with a default.
// An answer without "objects" ends the same way: indexing the non-const json makes a null there,
// and null counts as empty.
json Panel(GameProcess& game) {
    json found = game.Send({{"cmd", "find"}, {"component", "ProblemReportPanel"}, {"all", true}});
    return found["objects"].empty() ? json::object() : found["objects"][0]["fields"];
}

// The start screen's settings panel, open, then its "Report a problem" form.
void OpenForm(GameProcess& game) {
    game.Ok({{"cmd", "ads"}, {"online", false}});
    // The taps below need the start screen, so nothing is tapped until scene 1 is up.
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 60}});
    game.Ok({{"cmd", "tap"}, {"path", "Canvas/SettingsButton"}});
    game.Step(1.2f);
    game.Shot("settings-with-report-link");
    game.Ok({{"cmd", "tap"}, {"path", "Canvas/PausePanel/Card/ReportButton"}});
    game.Step(0.6f);
}
}  // namespace

// What a player does: picks what went wrong, types a line, corrects it, sends; the bundle holds it all.
TEST(ProblemReport, ThePlayersReportIsBundledWithThePictureReplayAndLog) {
    // Declared before the game: locals are destroyed in reverse order, so the folder object
    // outlives the process that writes into it.
    TempFolder data;
    // The seed comes back further down as the "seed: 7" line of report.txt.
    GameProcess game(data.path, {"--seed", "7"});
    OpenForm(game);
    game.Shot("problem-report-form");
    EXPECT_TRUE(Panel(game).value("hasPicture", false));
    // The default is the opposite of what is expected, so a missing button or field fails the
    // check instead of passing it.
    EXPECT_FALSE(game.Fields(std::string(kForm) + "SendButton", "Button").value("interactable", true))
        << "nothing to send before a topic is picked";

    game.Ok({{"cmd", "tap"}, {"path", std::string(kForm) + "Topic#3"}});
    game.Ok({{"cmd", "tap"}, {"path", std::string(kForm) + "Details"}});
    game.Ok({{"cmd", "text"}, {"text", "My coins went back after the cafe day!"}});
    // Removes the "!" so that the "." typed next takes its place: "day!" becomes "day" and then
    // "day."
    game.Ok({{"cmd", "key"}, {"key", "Backspace"}});
    game.Ok({{"cmd", "text"}, {"text", "."}});
    game.Shot("problem-report-typed");
    EXPECT_EQ(game.Fields(std::string(kForm) + "Details", "TextField").value("text", ""),
              "My coins went back after the cafe day.");
    game.Ok({{"cmd", "tap"}, {"path", std::string(kForm) + "SendButton"}});
    game.Step(0.2f);
    game.Shot("problem-report-thanks");

    const json panel = Panel(game);
    const std::string path = panel.value("lastReport", "");
    // Fatal on failure, because the rest of the test reads the file at this path.
    ASSERT_TRUE(path.starts_with(data.path + "/report-") && path.ends_with(".zip")) << path;
    EXPECT_TRUE(game.Active("Canvas/ProblemReport/Card/Thanks"));
    EXPECT_EQ(game.Fields("Canvas/ProblemReport/Card/Thanks/Path", "Text").value("text", ""), path);
    EXPECT_NE(
        game.Fields("Canvas/ProblemReport/Card/Thanks/Note", "Text").value("text", "").find("kept on this device"),
        std::string::npos);

    // Keyed by name, so the order inside the zip does not matter. The four entries are report.txt,
    // screenshot.png, replay-ring.bin and log.txt.
    std::map<std::string, std::string> entries;
    for (auto& [name, bytes] : ZipEntries(Files::ReadAll(path).value_or(""))) entries[name] = bytes;
    ASSERT_EQ(entries.size(), 4u);
    const std::string& text = entries["report.txt"];
    // The topic line, an empty line, then the details as corrected, without the "!".
    EXPECT_NE(text.find("topic: Lost progress\n\nMy coins went back after the cafe day.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("seed: 7\n"), std::string::npos);
    EXPECT_NE(text.find("build: "), std::string::npos);
    EXPECT_TRUE(entries["screenshot.png"].starts_with("\x89PNG"));
    std::string why;
    auto replay = ReplayFile::Parse(entries["replay-ring.bin"], why);
    ASSERT_TRUE(replay) << why;
    EXPECT_GT(replay->EndFrame(), 60) << "flushed up to the report";
    EXPECT_NE(entries["log.txt"].find("[info]"), std::string::npos);

    // Done closes the form; the settings panel is still there under it.
    game.Ok({{"cmd", "tap"}, {"path", "Canvas/ProblemReport/Card/Thanks/DoneButton"}});
    game.Step(0.6f);
    EXPECT_TRUE(game.Active("Canvas/PausePanel/Card/DoneButton"));
}

TEST(ProblemReport, WithConsentTheBundleGoesToTheCollector) {
    TempFolder data;
    Collector collector;
    // Set just around the launch: the game inherits it, while a game started by a later test in
    // this process does not.
    setenv("TILECAFE_CRASH_COLLECTOR_URL", collector.Url().c_str(), 1);
    GameProcess game(data.path);
    unsetenv("TILECAFE_CRASH_COLLECTOR_URL");
    OpenForm(game);
    game.Ok({{"cmd", "tap"}, {"path", std::string(kForm) + "Topic#0"}});
    game.Ok({{"cmd", "tap"}, {"path", std::string(kForm) + "SendButton"}});
    // Ends at the first request or after 100 rounds, which is 500 frames and at least five seconds
    // of sleeping.
    for (int i = 0; i < 100 && collector.Requests().empty(); ++i) {
        game.Send({{"cmd", "frames"}, {"n", 5}});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(collector.Requests().size(), 1u);
    // A request that has reached the collector may still be unanswered on the game's side, so
    // frames go on until "uploading" is no longer a string, for 100 rounds at most.
    for (int i = 0; i < 100 && game.Send({{"cmd", "reports"}}).value("uploading", json()).is_string(); ++i)
        game.Send({{"cmd", "frames"}, {"n", 5}});
    const std::string path = Panel(game).value("lastReport", "");
    EXPECT_EQ(collector.Requests()[0].Header("X-Tilecafe-Report"), "problem");
    // The "-" keeps an unreadable bundle from matching an empty request body.
    EXPECT_EQ(collector.Requests()[0].body, Files::ReadAll(path).value_or("-"));
    EXPECT_NE(game.Fields("Canvas/ProblemReport/Card/Thanks/Note", "Text").value("text", "").find("on its way"),
              std::string::npos);
    game.Send({{"cmd", "frames"}, {"n", 5}});
    EXPECT_TRUE(Files::Exists(path + ".sent"));
}

// With a collector but analytics recording off (the player's privacy choice), the bundle stays and
// the form offers no sending.
TEST(ProblemReport, WithoutConsentTheBundleStaysOnTheDevice) {
    TempFolder data;
    Collector collector;
    setenv("TILECAFE_CRASH_COLLECTOR_URL", collector.Url().c_str(), 1);
    GameProcess game(data.path);
    unsetenv("TILECAFE_CRASH_COLLECTOR_URL");
    // Switched off before the form opens, so both the form and the sending see the player's
    // choice.
    game.Ok({{"cmd", "analytics"}, {"recording", false}});
    OpenForm(game);
    game.Ok({{"cmd", "tap"}, {"path", std::string(kForm) + "Topic#0"}});
    game.Ok({{"cmd", "tap"}, {"path", std::string(kForm) + "SendButton"}});
    // There is no event to wait for when nothing should be sent, so the game gets 50 frames and
    // about 300 ms in which an upload would show up.
    for (int i = 0; i < 10; ++i) {
        game.Send({{"cmd", "frames"}, {"n", 5}});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    const std::string path = Panel(game).value("lastReport", "");
    EXPECT_TRUE(Files::Exists(path)) << path;
    EXPECT_FALSE(Files::Exists(path + ".sent"));
    EXPECT_TRUE(collector.Requests().empty());
    EXPECT_NE(
        game.Fields("Canvas/ProblemReport/Card/Thanks/Note", "Text").value("text", "").find("kept on this device"),
        std::string::npos);
    // The waiting list holds names relative to the data folder, so the folder and the slash after
    // it are cut off: with a folder path of 6 characters the name starts at position 7.
    EXPECT_EQ(game.Send({{"cmd", "reports"}})["waiting"], json::array({path.substr(data.path.size() + 1)}));
}
