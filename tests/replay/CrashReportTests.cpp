#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "ChildRun.h"
#include "Collector.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/CrashTest.h"
#include "engine/platform/Files.h"
#include "engine/replay/ReplayFile.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

std::vector<std::string> Named(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> out;
    for (const std::string& name : Files::ListFolder(folder))
        if (name.starts_with(prefix) && name.ends_with(suffix)) out.push_back(name);
    return out;
}

ChildRun Crash(const std::string& data, const std::string& kind,
               std::vector<std::pair<std::string, std::string>> env = {}) {
    return ChildRun::Run({TILECAFE_BINARY, "--headless", "--debug", "--data-dir", data, "--seed", "42", "--crash-test",
                          kind, "--frames", "120"},
                         env, data, 60);
}

struct CrashCase {
    const char* kind;
    const char* what;
    int signal;  // what ends the process
};
void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.kind; }
}  // namespace

class CrashReport : public ::testing::TestWithParam<CrashCase> {};

// The game dies and leaves a report saying how, with what a developer needs to read it: the build, a
// backtrace, the seed, the scene, the log, and the replay of its last moments, flushed by the handler.
TEST_P(CrashReport, ADyingGameLeavesAReportAndItsReplay) {
    const CrashCase& c = GetParam();
    if (!CrashTest::IsKind(c.kind)) GTEST_SKIP() << c.kind << " needs a sanitizer build";
    TempFolder data;
    const ChildRun run = Crash(data.path, c.kind);
    // A sanitizer build hands a fault on to the sanitizer, which reports it and aborts.
    if (CrashReporter::Sanitized()) EXPECT_TRUE(run.signal != 0 || run.exitCode > 0) << run.err.substr(0, 2000);
    else EXPECT_EQ(run.signal, c.signal) << "exit " << run.exitCode << "\n" << run.err.substr(0, 2000);

    const auto reports = Named(data.path, "crash-", ".txt");
    ASSERT_EQ(reports.size(), 1u) << run.err.substr(0, 2000);
    const std::string report = Files::ReadAll(data / reports[0]).value_or("");
    EXPECT_NE(ChildRun::Field(report, "what").find(c.what), std::string::npos) << report.substr(0, 400);
    EXPECT_EQ(ChildRun::Field(report, "seed"), "42");
    EXPECT_EQ(ChildRun::Field(report, "frame"), "30");
    EXPECT_FALSE(ChildRun::Field(report, "scene").empty());
    EXPECT_EQ(ChildRun::Field(report, "pid").empty(), false);
    EXPECT_NE(report.find("backtrace"), std::string::npos);
    EXPECT_GE(std::count(report.begin(), report.end(), '['), 5) << "addresses of the backtrace";
    EXPECT_NE(report.find("log (last lines):\n[info]"), std::string::npos);

    // The ring's replay went along, whole up to the crash though its buffer was never written by the game.
    const std::string stem = reports[0].substr(0, reports[0].size() - 4);
    EXPECT_EQ(ChildRun::Field(report, "replay"), stem + "-replay.bin");
    EXPECT_FALSE(Files::Exists(data / "replay-ring.bin"));
    std::string why;
    auto replay = ReplayFile::Read(data / (stem + "-replay.bin"), why);
    ASSERT_TRUE(replay) << why;
    EXPECT_EQ(replay->header.value("build", ""), ChildRun::Field(report, "build"));
    EXPECT_GE(replay->EndFrame(), 29);
    EXPECT_TRUE(replay->EndHash().empty()) << "a crashed session never ended";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashReport,
    ::testing::Values(CrashCase{"segv", "signal SIGSEGV (invalid memory access) at address 0x1000", SIGSEGV},
                      CrashCase{"abort", "signal SIGABRT", SIGABRT},
                      CrashCase{"throw", "uncaught exception std::runtime_error: crash test: nobody catches this",
                                SIGABRT},
                      CrashCase{"stack", "signal SIGSEGV", SIGSEGV},
                      CrashCase{"sanitizer", "sanitizer report", SIGABRT}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.kind); });

// A crash's replay plays the crash again: the build is deterministic, so is the failure.
TEST(CrashReplay, TheReplayOfACrashCrashesAgain) {
    TempFolder data, scratch;
    Crash(data.path, "abort");
    const auto replays = Named(data.path, "crash-", "-replay.bin");
    ASSERT_EQ(replays.size(), 1u);
    // A replay that dies leaves its data folder behind: in the scratch folder, which goes with the test.
    const ChildRun replay = ChildRun::Run({TILECAFE_BINARY, "--headless", "--replay", data / replays[0]},
                                          {{"TMPDIR", scratch.path}}, scratch.path, 60);
    EXPECT_EQ(replay.signal, SIGABRT) << replay.err.substr(0, 2000);
}

namespace {
// Frames until the collector has `count` requests (or ten seconds of real time).
void WaitForRequests(GameProcess& game, Collector& collector, size_t count) {
    for (int i = 0; i < 200 && collector.Requests().size() < count; ++i) {
        game.Send({{"cmd", "frames"}, {"n", 5}});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // And the answer back in the game.
    for (int i = 0; i < 100 && game.Send({{"cmd", "reports"}}).value("uploading", json()).is_string(); ++i) {
        game.Send({{"cmd", "frames"}, {"n", 5}});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class CrashUpload : public ::testing::Test {
protected:
    void SetUp() override {
        Crash(data.path, "abort");
        reports = Named(data.path, "crash-", ".txt");
        ASSERT_EQ(reports.size(), 1u);
    }
    void TearDown() override { unsetenv("TILECAFE_CRASH_COLLECTOR_URL"); }
    TempFolder data;
    std::vector<std::string> reports;
};
}  // namespace

// The next start sends the report once, with its replay; the collector's yes marks it sent.
TEST_F(CrashUpload, TheNextStartSendsTheReportOnce) {
    Collector collector;
    setenv("TILECAFE_CRASH_COLLECTOR_URL", collector.Url().c_str(), 1);
    {
        GameProcess game(data.path);
        WaitForRequests(game, collector, 1);
        ASSERT_EQ(collector.Requests().size(), 1u);
        const json listed = game.Send({{"cmd", "reports"}});
        EXPECT_EQ(listed["sent"], json::array({reports[0]}));
        EXPECT_EQ(listed["waiting"], json::array());
    }
    const Collector::Request sent = collector.Requests()[0];
    EXPECT_NE(sent.head.find("POST /reports"), std::string::npos);
    EXPECT_EQ(sent.Header("X-Tilecafe-Report"), "crash");
    EXPECT_EQ(sent.Header("X-Tilecafe-Name"), reports[0]);
    EXPECT_EQ(sent.Header("Content-Type"), "application/zip");
    const auto entries = ZipEntries(sent.body);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, reports[0]);
    EXPECT_TRUE(entries[0].second.starts_with("Tile Café crash report\n"));
    EXPECT_TRUE(entries[1].first.ends_with("-replay.bin"));
    EXPECT_TRUE(entries[1].second.starts_with(ReplayFile::kMagic));
    EXPECT_TRUE(Files::Exists(data / (reports[0] + ".sent")));
    EXPECT_TRUE(Files::Exists(data / reports[0])) << "the text stays as a note";

    GameProcess again(data.path);
    again.Send({{"cmd", "frames"}, {"n", 120}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    again.Send({{"cmd", "frames"}, {"n", 10}});
    EXPECT_EQ(collector.Requests().size(), 1u);
}

// The analytics recording switch is the player's privacy choice: off from the first frame, nothing
// leaves; switched on later in the run, what waits goes then.
TEST_F(CrashUpload, WithoutConsentNothingLeavesAndTheReportStays) {
    Collector collector;
    setenv("TILECAFE_CRASH_COLLECTOR_URL", collector.Url().c_str(), 1);
    GameProcess game(data.path);
    game.Ok({{"cmd", "analytics"}, {"recording", false}});
    game.Send({{"cmd", "frames"}, {"n", 120}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Send({{"cmd", "frames"}, {"n", 10}});
    const json listed = game.Send({{"cmd", "reports"}});
    EXPECT_TRUE(collector.Requests().empty());
    EXPECT_EQ(listed["waiting"], json::array({reports[0]}));
    EXPECT_FALSE(listed.value("allowed", true));
    EXPECT_FALSE(Files::Exists(data / (reports[0] + ".sent")));

    game.Ok({{"cmd", "analytics"}, {"recording", true}});
    WaitForRequests(game, collector, 1);
    EXPECT_EQ(collector.Requests().size(), 1u);
    EXPECT_TRUE(Files::Exists(data / (reports[0] + ".sent")));
}

TEST_F(CrashUpload, ACollectorThatSaysNoGetsItAgainNextStart) {
    {
        Collector refusing(500);
        setenv("TILECAFE_CRASH_COLLECTOR_URL", refusing.Url().c_str(), 1);
        GameProcess game(data.path);
        WaitForRequests(game, refusing, 1);
        ASSERT_EQ(refusing.Requests().size(), 1u);
        game.Send({{"cmd", "frames"}, {"n", 10}});
        EXPECT_EQ(game.Send({{"cmd", "reports"}})["waiting"], json::array({reports[0]}));
    }
    Collector taking;
    setenv("TILECAFE_CRASH_COLLECTOR_URL", taking.Url().c_str(), 1);
    GameProcess game(data.path);
    WaitForRequests(game, taking, 1);
    EXPECT_EQ(taking.Requests().size(), 1u);
}

// A frame that does not end is reported with the main thread's stack, and the game goes on.
TEST(HangReport, AStuckFrameIsReportedWithTheMainThreadsStack) {
    TempFolder data;
    const auto started = std::chrono::steady_clock::now();
    const ChildRun run = Crash(data.path, "hang", {{"TILECAFE_WATCHDOG_SECONDS", "1"}});
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    const auto reports = Named(data.path, "crash-", ".txt");
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = Files::ReadAll(data / reports[0]).value_or("");
    EXPECT_EQ(ChildRun::Field(report, "what"), "hang: a frame has not finished in 1 s");
    const std::string pid = ChildRun::Field(report, "pid");
    const size_t main = report.find("thread " + pid + " ");
    ASSERT_NE(main, std::string::npos) << report;
    EXPECT_NE(report.find("(main):\n", main), std::string::npos) << report.substr(main, 200);
    EXPECT_NE(report.find("sleep", main), std::string::npos) << "the stack shows where it waits";
    // A hang copies the replay: the game may come back and go on recording.
    EXPECT_TRUE(Files::Exists(data / "replay-ring.bin"));
    EXPECT_TRUE(Files::Exists(data / (reports[0].substr(0, reports[0].size() - 4) + "-replay.bin")));
    EXPECT_NE(run.err.find("hang report"), std::string::npos);
}

// Waiting for the driver's next line is not a hang: no frame is running.
TEST(HangReport, AGameWaitingForItsDriverIsNotHung) {
    TempFolder data;
    setenv("TILECAFE_WATCHDOG_SECONDS", "1", 1);
    {
        GameProcess game(data.path);
        unsetenv("TILECAFE_WATCHDOG_SECONDS");
        game.Ok({{"cmd", "frames"}, {"n", 30}});
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        game.Ok({{"cmd", "frames"}, {"n", 30}});
    }
    EXPECT_TRUE(Named(data.path, "crash-", ".txt").empty());
}
