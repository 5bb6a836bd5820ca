/*
 * Replays whole sessions in a child process of the game and compares the state hash it prints with
 * the one stored at the end of the recording. The recordings come from a monkey run made once for
 * the MonkeySession tests and from the ring files that PlayRing leaves in a data folder. Edited
 * copies of the monkey recording show that a changed input ends elsewhere and that another build's
 * file is refused. The exit code carries the verdict: 0 for a replay that went through, 5 for one
 * that drifted, 4 for one that was refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "ChildRun.h"
#include "engine/platform/Files.h"
#include "engine/replay/ReplayFile.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

std::string Python() { return TILECAFE_PYTHON; }
std::string Tool(const std::string& name) { return std::string(TILECAFE_SOURCE_DIR) + "/tools/" + name; }

// An ASSERT cannot be used in a function that returns a value, so a failed read is noted with
// EXPECT and an empty ReplayFile is returned. The calling test goes on with that and has to check
// what it needs.
ReplayFile ReadReplay(const std::string& path) {
    std::string why;
    auto file = ReplayFile::Read(path, why);
    EXPECT_TRUE(file) << why;
    return file ? *file : ReplayFile{};
}

ChildRun Replay(const std::string& file, const std::string& scratch, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{TILECAFE_BINARY, "--headless", "--replay", file};
    args.insert(args.end(), extra.begin(), extra.end());
    return ChildRun::Run(args, {}, scratch, 300);
}

// One five-minute monkey session (seeded: a returning player), recorded once for the suite.
class MonkeySession : public ::testing::Test {
protected:
    // googletest calls this once before the first test of the fixture, so the long recording is
    // made a single time and the tests share it. They write their edited copies under other names
    // and leave the recording itself alone.
    static void SetUpTestSuite() {
        work = new TempFolder;
        recording = *work / "monkey.bin";
        const std::string log = *work / "monkey.log";
        const int code = std::system((Python() + " " + Tool("monkey/monkey.py") + " --binary " + TILECAFE_BINARY +
                                      " --steps 300 --seconds 300 --seed 3 --record " + recording + " > " + log +
                                      " 2>&1")
                                         .c_str());
        // Kept for SetUp to report: a fatal failure there skips the test body, so the tests fail
        // with the monkey's own log rather than over a missing recording.
        if (code != 0) monkeyFailure = ChildRun::Read(log);
    }
    static void TearDownTestSuite() {
        delete work;
        work = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(monkeyFailure.empty()) << monkeyFailure; }

    // A static pointer, because the folder has to outlive the fixture objects, which googletest
    // makes anew for each test.
    static inline TempFolder* work = nullptr;
    static inline std::string recording;
    static inline std::string monkeyFailure;
};
}  // namespace

TEST_F(MonkeySession, ReplaysTwiceToTheStateTheSessionEndedIn) {
    const ReplayFile file = ReadReplay(recording);
    EXPECT_GE(file.EndFrame(), 300 * 60) << "five minutes at 60 frames a second";
    ASSERT_FALSE(file.EndHash().empty());
    EXPECT_GT(file.events.size(), 300u);

    const ChildRun first = Replay(recording, work->path);
    const ChildRun second = Replay(recording, work->path);
    // Shows the last 3000 characters: an output of 5000 is printed from position 2000, a shorter
    // one from its start.
    ASSERT_EQ(first.exitCode, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    ASSERT_EQ(second.exitCode, 0) << second.err.substr(0, 3000);
    EXPECT_EQ(ChildRun::Field(first.out, "state hash"), file.EndHash());
    EXPECT_EQ(ChildRun::Field(second.out, "state hash"), file.EndHash());
    EXPECT_NE(first.err.find("ended in the same state"), std::string::npos);
}

// The Gems the session's player starts with set one higher: the replay ends elsewhere, says so, and
// replay-diff names the frame of the change as the first that differs.
TEST_F(MonkeySession, OneInputChangedEndsInAnotherStateFromItsFrameOn) {
    ReplayFile file = ReadReplay(recording);
    int64_t changedAt = -1;
    for (ReplayEvent& e : file.events) {
        // The text of other events need not be JSON, a key name for instance, and json::parse
        // would throw on it.
        if (e.type != ReplayEventType::Command) continue;
        json command = json::parse(e.text);
        if (command.value("cmd", "") == "prefs.set" && command.value("key", "") == "Gems") {
            command["int"] = command.value("int", 0) + 1;
            // command is a parsed copy, so the event changes only when the text is written back.
            // The loop stops at the first match, which keeps changedAt the frame of the single
            // difference.
            e.text = command.dump();
            changedAt = e.frame;
            break;
        }
    }
    ASSERT_GE(changedAt, 0) << "the session sets Gems";
    const std::string changed = *work / "changed.bin";
    // The End event still carries the hash of the original session. That is what the replay of
    // this copy is measured against, and why it must report a drift.
    ASSERT_TRUE(Files::WriteAll(changed, file.Bytes()));

    const ChildRun replay = Replay(changed, work->path);
    EXPECT_EQ(replay.exitCode, 5) << replay.err.substr(0, 2000);
    const std::string hash = ChildRun::Field(replay.out, "state hash");
    EXPECT_FALSE(hash.empty());
    EXPECT_NE(hash, file.EndHash());
    EXPECT_NE(replay.err.find("drifted"), std::string::npos);

    const ChildRun diff = ChildRun::Run({Python(), Tool("replay-diff"), "--binary", TILECAFE_BINARY, recording,
                                         changed},
                                        {}, work->path, 600);
    EXPECT_EQ(diff.exitCode, 1) << diff.out << diff.err.substr(0, 2000);
    // The space after the number keeps frame 12 from matching a report of frame 120.
    EXPECT_NE(diff.out.find("first difference at frame " + std::to_string(changedAt) + " "), std::string::npos)
        << diff.out;
    EXPECT_NE(diff.out.find("\"Gems\""), std::string::npos) << "the changed event is shown: " << diff.out;
}

TEST_F(MonkeySession, AReplayOfAnotherBuildIsRefused) {
    ReplayFile file = ReadReplay(recording);
    const std::string thisBuild = file.header.value("build", "");
    ASSERT_FALSE(thisBuild.empty());
    // Just the header differs; the events are the same ones that replay well under this build's
    // own name.
    file.header["build"] = "0000beef";
    const std::string other = *work / "other-build.bin";
    ASSERT_TRUE(Files::WriteAll(other, file.Bytes()));

    const ChildRun replay = Replay(other, work->path);
    EXPECT_EQ(replay.exitCode, 4);
    EXPECT_NE(replay.err.find("recorded by build 0000beef, this is build " + thisBuild), std::string::npos)
        << replay.err;
    // No hash is printed, so a refused replay cannot be taken for one that reached its end.
    EXPECT_EQ(replay.out.find("state hash"), std::string::npos);
}

namespace {
// A short session of taps, keys and scene changes with the ring cut into parts of eight seconds.
void PlayRing(const std::string& data, double seconds) {
    setenv("TILECAFE_REPLAY_RING_SECONDS", "8", 1);
    // A local, so the process object is gone before the caller reads the ring files. The ring
    // length is in the environment for this launch alone.
    GameProcess game(data, {"--seed", "11"});
    unsetenv("TILECAFE_REPLAY_RING_SECONDS");
    // Leaves PlayRing but not the test that called it.
    ASSERT_TRUE(game.ok());
    game.Ok({{"cmd", "ads"}, {"online", false}});
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 60}});
    // nlohmann::json turns a list of pairs that start with a string into an object. The screen
    // points start with a number, so they stay arrays.
    const json steps[] = {
        {{"cmd", "tap"}, {"path", "Canvas/SettingsButton"}},
        {{"cmd", "frames"}, {"n", 60}},
        {{"cmd", "key"}, {"key", "Escape"}},
        {{"cmd", "tap"}, {"path", "Canvas/PausePanel/Card/DoneButton"}},
        {{"cmd", "prefs.set"}, {"key", "Coins"}, {"int", 321}},
        {{"cmd", "load"}, {"scene", 3}},
        {{"cmd", "frames"}, {"n", 120}},
        {{"cmd", "tap"}, {"screen", {540, 1500}}},
        {{"cmd", "tap"}, {"screen", {300, 900}}},
        {{"cmd", "load"}, {"scene", 2}},
        {{"cmd", "frames"}, {"n", 90}},
        {{"cmd", "tap"}, {"screen", {540, 1000}}},
    };
    double played = 0;
    // Counts the time the game reports, not the test's own. The twelve steps start over when they
    // run out, and the ten frames after each of them let the game move on whatever the step did.
    for (int i = 0; played < seconds; ++i) {
        json answer = game.Send(steps[i % std::size(steps)]);
        played = game.Send({{"cmd", "frames"}, {"n", 10}}).value("realtime", 0.0);
    }
}
}  // namespace

TEST(ReplayRing, TheOlderPartGoesOnIntoTheNewerAndBothStayBounded) {
    TempFolder data, scratch;
    // Twelve seconds with parts of eight: part 0 covers frames 0 to about 480 and part 1 the rest,
    // so nothing has been dropped yet.
    PlayRing(data.path, 12);
    const ReplayFile older = ReadReplay(data / "replay-ring.old.bin");
    const ReplayFile newer = ReadReplay(data / "replay-ring.bin");
    EXPECT_EQ(older.header.value("part", -1), 0);
    EXPECT_TRUE(older.header.value("exact", false));
    EXPECT_EQ(newer.header.value("part", -1), 1);
    // The two defaults differ, so two files without a session do not count as a match.
    EXPECT_EQ(newer.header.value("session", ""), older.header.value("session", "-"));
    EXPECT_NEAR(newer.StartFrame(), 8 * 60, 2);
    ASSERT_FALSE(newer.EndHash().empty());

    // From the session's start through both parts: the state the session ended in.
    const ChildRun whole = Replay(data / "replay-ring.old.bin", scratch.path);
    ASSERT_EQ(whole.exitCode, 0) << whole.err.substr(0, 3000);
    // The replay was given the older file alone, yet it must end in the newer one's hash, so it
    // has to carry on into that part by itself.
    EXPECT_EQ(ChildRun::Field(whole.out, "state hash"), newer.EndHash());
}

TEST(ReplayRing, ALongSessionKeepsTwoPartsAndALaterPartReplaysTheSameEveryTime) {
    TempFolder data, scratch;
    // Parts begin at about 0, 8, 16, 24 and 32 seconds. With two kept, the older is part 3, or
    // part 4 if the session runs past 40 seconds.
    PlayRing(data.path, 40);
    std::vector<std::string> rings;
    for (const std::string& name : Files::ListFolder(data.path))
        if (name.starts_with("replay-")) rings.push_back(name);
    EXPECT_EQ(rings, (std::vector<std::string>{"replay-ring.bin", "replay-ring.old.bin"}));
    const ReplayFile older = ReadReplay(data / "replay-ring.old.bin");
    const ReplayFile newer = ReadReplay(data / "replay-ring.bin");
    EXPECT_GE(older.header.value("part", 0), 3);
    EXPECT_FALSE(older.header.value("exact", true));
    // The session's beginning is gone by now, so the part brings along a saved state to start
    // from.
    EXPECT_TRUE(older.header["checkpoint"].is_object());
    // 2400 - 960 - 60 = 1380, while part 3 starts near frame 1440; the last 60 frames are slack.
    EXPECT_GE(older.StartFrame(), 40 * 60 - 2 * 8 * 60 - 60);
    for (const char* name : {"replay-ring.old.bin", "replay-ring.bin"})
        EXPECT_LT(Files::ReadAll(data / name).value_or("").size(), 256u * 1024) << name;

    const ChildRun first = Replay(data / "replay-ring.bin", scratch.path);
    const ChildRun second = Replay(data / "replay-ring.bin", scratch.path);
    ASSERT_EQ(first.exitCode, 0) << first.err.substr(0, 3000);
    ASSERT_EQ(second.exitCode, 0);
    // The two replays are compared with each other and not with the recorded hash: starting from a
    // saved state promises the same result each time, not the exact end of the session.
    EXPECT_EQ(ChildRun::Field(first.out, "state hash"), ChildRun::Field(second.out, "state hash"));
    EXPECT_NE(first.err.find("from the saved state there"), std::string::npos);
}
