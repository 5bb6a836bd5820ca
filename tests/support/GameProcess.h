/*
 * Starts the game as a child process and talks to it over two pipes, one JSON command per line out
 * and one answer line back. Send passes an answer on as it is, while Ok also fails the test when
 * the game refuses. The inspecting and stepping helpers are built on these two. Commands and
 * answers are paired by order alone, so each line sent needs its answer read before the next. The
 * destructor asks the game to quit and kills it if it lingers.
 */
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The real game binary, headless, driven line by line over its automation channel. The test's
// CMake passes the binary as TILECAFE_BINARY. The game's log goes to /dev/null unless
// TILECAFE_TEST_LOGS is set.
class GameProcess {
public:
    using json = nlohmann::json;

    explicit GameProcess(const std::string& dataDir, std::vector<std::string> extraArgs = {}) {
        std::vector<std::string> args{TILECAFE_BINARY, "--headless", "--automation", "--data-dir", dataDir};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        int in[2], out[2];
        // Leaves both descriptors at -1, which ok() reports as false.
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The game's standard input and output become the pipes, so its log has to stay on
            // stderr and out of the answers.
            dup2(in[0], 0);
            dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            if (!std::getenv("TILECAFE_TEST_LOGS") && !std::freopen("/dev/null", "w", stderr)) _exit(9);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            std::vector<char*> argv;
            // execv wants a null-terminated array of writable pointers. They point into args,
            // which stays untouched until the call.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit leaves without running the test process's exit
            // handlers in the copy.
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The parent has closed its copies of the child's ends, so a read meets the end of the
        // output once the game is gone.
        toGame_ = in[1];
        fromGame_ = out[0];
        // Writing to a game that has died then returns an error that can be checked, where the
        // signal would end the whole test run.
        signal(SIGPIPE, SIG_IGN);
    }
    ~GameProcess() {
        if (toGame_ >= 0 && !exited_) {
            // The size is reduced by one to leave out the terminating zero byte.
            static const char quit[] = "{\"cmd\":\"quit\"}\n";
            if (::write(toGame_, quit, sizeof quit - 1) < 0) {
                // the game is gone already
            }
        }
        // Closed before waiting, so a game that missed the quit command still sees the end of its
        // input.
        if (toGame_ >= 0) ::close(toGame_);
        if (fromGame_ >= 0) ::close(fromGame_);
        if (pid_ > 0 && !exited_ && WaitExit() < 0) {
            ::kill(pid_, SIGKILL);
            // Reaps the killed child, which would otherwise remain as a zombie.
            waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool ok() const { return toGame_ >= 0 && fromGame_ >= 0; }

    void SendLine(const std::string& line) {
        std::string text = line + "\n";
        // A fatal assertion leaves just this function, so Ask still goes on to read an answer
        // after a failed write.
        ASSERT_EQ(::write(toGame_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The next answer line; empty at the end of the output or after a minute of silence.
    std::string ReadLine() {
        while (true) {
            // One read may bring part of a line or several. With "a\nb" in the buffer, "a" is
            // returned and "b" waits for the rest of its line.
            if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{fromGame_, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return {};
            char chunk[65536];
            ssize_t n = ::read(fromGame_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // One raw line and its answer.
    json Ask(const std::string& line) {
        SendLine(line);
        std::string answer = ReadLine();
        EXPECT_FALSE(answer.empty()) << "no answer to " << line;
        // Parsing with exceptions off yields a discarded value for bad text. It is swapped for an
        // ok:false object so that callers can query it like an ordinary refusal.
        json parsed = json::parse(answer, nullptr, false);
        return parsed.is_discarded() ? json{{"ok", false}, {"error", "no answer"}} : parsed;
    }
    json Send(const json& command) { return Ask(command.dump()); }
    // Like Send, and the answer must be ok.
    json Ok(const json& command) {
        json a = Send(command);
        EXPECT_TRUE(a.value("ok", false)) << command.dump() << " -> " << a.dump().substr(0, 300);
        return a;
    }

    json Fields(const std::string& path, const std::string& component) {
        json a = Send({{"cmd", "inspect"}, {"path", path}});
        // A refused inspect gives an empty object, but a component absent from a good answer gives
        // null.
        return a.value("ok", false) ? a["components"][component] : json::object();
    }
    bool Active(const std::string& path) {
        json a = Send({{"cmd", "inspect"}, {"path", path}});
        return a.value("ok", false) && a.value("activeInHierarchy", false);
    }
    void Step(float seconds) { Ok({{"cmd", "step"}, {"seconds", seconds}}); }
    // Uses Send, so a refused tap does not fail the test by itself; the caller decides from the
    // answer.
    json Tap(const std::string& path) { return Send({{"cmd", "tap"}, {"path", path}}); }
    void SetInt(const std::string& key, int value) { Ok({{"cmd", "prefs.set"}, {"key", key}, {"int", value}}); }
    // A screenshot for the art review, when TILECAFE_SHOTS names a folder.
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("TILECAFE_SHOTS"))
            Ok({{"cmd", "screenshot"}, {"out", std::string(dir) + "/" + name + ".png"}});
    }

    // Exit status once the process ended (-1 if it did not within ten seconds).
    int WaitExit() {
        // 1000 polls of 10 ms make up the ten seconds.
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // A child can be reaped once, so this keeps the destructor from writing to it or
                // waiting for it again.
                exited_ = true;
                // Death by a signal is told from a normal exit by adding 128: SIGKILL, number 9,
                // gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int toGame_ = -1, fromGame_ = -1;
    bool exited_ = false;
    std::string buffer_;
};
