#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Runs a program to its end (a minute at most) with some variables added to the environment, and
// keeps what it wrote to standard output and standard error.
struct ChildRun {
    int exitCode = -1;  // -1 when it did not exit on its own
    int signal = 0;     // the signal that ended it, or 0
    std::string out;
    std::string err;

    static ChildRun Run(const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env, const std::string& scratch,
                        int seconds = 120) {
        ChildRun r;
        const std::string outFile = scratch + "/child.out", errFile = scratch + "/child.err";
        pid_t pid = fork();
        if (pid == 0) {
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int none = ::open("/dev/null", O_RDONLY);
            ::dup2(none, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        bool done = false;
        for (int i = 0; i < seconds * 100 && !done; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) done = true;
            else usleep(10000);
        }
        if (!done) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        } else if (WIFEXITED(status)) {
            r.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            r.signal = WTERMSIG(status);
        }
        r.out = Read(outFile);
        r.err = Read(errFile);
        return r;
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The value after "name: " on the first line that has it.
    static std::string Field(const std::string& text, const std::string& name) {
        const size_t at = text.find(name + ": ");
        if (at == std::string::npos) return {};
        const size_t start = at + name.size() + 2;
        return text.substr(start, text.find('\n', start) - start);
    }
};
