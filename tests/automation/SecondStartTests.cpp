#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/Files.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

using nlohmann::json;

namespace {
struct Ended {
    int code = -1;
    std::string errors;  // what it wrote on standard error
};

// Runs the binary to its end with `input` on standard input; gives up (and kills it) when it runs on.
Ended RunToEnd(std::vector<std::string> args, const std::string& input) {
    args.insert(args.begin(), TILECAFE_BINARY);
    int in[2], err[2];
    if (pipe(in) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(err[1], 2);
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        ::close(in[1]);
        ::close(err[0]);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(in[0]);
    ::close(err[1]);
    if (::write(in[1], input.data(), input.size()) < 0) {
        // it left without reading: what the test wants to see
    }
    ::close(in[1]);
    Ended ended;
    char chunk[4096];
    pollfd p{err[0], POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0) {
        ssize_t n = ::read(err[0], chunk, sizeof chunk);
        if (n <= 0) break;
        ended.errors.append(chunk, static_cast<size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return ended;
        }
        usleep(10000);
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return ended;
}

// Every entry under `folder` with its kind, size, modification time and content.
using Snapshot = std::map<std::string, std::tuple<unsigned, long long, long long, std::string>>;
void Take(const std::string& folder, const std::string& prefix, Snapshot& out) {
    for (const std::string& name : Files::ListFolder(folder)) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        const long long mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        out[prefix + name] = {st.st_mode, static_cast<long long>(st.st_size), mtime,
                              S_ISREG(st.st_mode) ? Files::ReadAll(path).value_or("") : ""};
        if (S_ISDIR(st.st_mode)) Take(path, prefix + name + "/", out);
    }
}
Snapshot TakeSnapshot(const std::string& folder) {
    Snapshot s;
    Take(folder, "", s);
    return s;
}
// The names of what was added, changed or removed.
std::string Changes(const Snapshot& before, const Snapshot& after) {
    std::string names;
    for (const auto& [name, entry] : after)
        if (auto it = before.find(name); it == before.end() || it->second != entry) names += " " + name;
    for (const auto& [name, entry] : before)
        if (!after.count(name)) names += " -" + name;
    return names;
}

const char kAddOne[] =
    "{\"cmd\":\"call\",\"component\":\"CheatPanel\",\"method\":\"AddCoins\",\"args\":1}\n"
    "{\"cmd\":\"prefs.set\",\"key\":\"Coins\",\"int\":538}\n{\"cmd\":\"quit\"}\n";
}  // namespace

// Two games on one folder would each save from their own copy and undo each other's progress: the
// second start says the game is running, leaves with its own exit code and touches nothing.
TEST(SecondStart, AGameAlreadyRunningOnTheFolderKeepsItAndTheSecondLeavesItAlone) {
    TempFolder home;  // holds the capture mode's folder beside the data folder
    const std::string dataPath = home / "tilecafe";
    ASSERT_TRUE(Files::CreateFolder(dataPath));
    GameProcess first(dataPath, {"--scene", "90"});
    ASSERT_TRUE(first.ok());
    first.Ok({{"cmd", "prefs.set"}, {"key", "Coins"}, {"int", 1537}});
    first.Ok({{"cmd", "frames"}, {"n", 5}});
    const Snapshot before = TakeSnapshot(dataPath);
    ASSERT_FALSE(before.empty());

    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"driven", {"--headless", "--automation", "--data-dir", dataPath}},
        {"headless", {"--headless", "--frames", "30", "--data-dir", dataPath}},
        {"in a window", {"--data-dir", dataPath}},
        {"with its port", {"--headless", "--automation-port", "0", "--data-dir", dataPath}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ended second = RunToEnd(c.args, kAddOne);
        EXPECT_EQ(second.code, 3) << second.errors;
        EXPECT_NE(second.errors.find("Tile Café is already running"), std::string::npos) << second.errors;
        EXPECT_EQ(Changes(before, TakeSnapshot(dataPath)), "") << "the second start changed the data folder";
    }

    // The capture mode keeps a folder of its own, so it starts beside the game; a second one does not.
    GameProcess capture(dataPath, {"--capture"});
    capture.Ok({{"cmd", "frames"}, {"n", 2}});
    Ended secondCapture = RunToEnd({"--headless", "--automation", "--capture", "--data-dir", dataPath}, kAddOne);
    EXPECT_EQ(secondCapture.code, 3) << secondCapture.errors;

    EXPECT_EQ(first.Ok({{"cmd", "prefs.get"}, {"key", "Coins"}})["value"], 1537);
    first.Ok({{"cmd", "quit"}});
    EXPECT_EQ(first.WaitExit(), 0);

    // Once the game is gone the folder is free, with the first game's progress in it.
    GameProcess again(dataPath, {"--scene", "90"});
    EXPECT_EQ(again.Ok({{"cmd", "prefs.get"}, {"key", "Coins"}})["value"], 1537);
}
