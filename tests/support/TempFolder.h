#pragma once
#include <ftw.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

// A fresh folder under /tmp, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/tilecafe-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() {
        nftw(
            path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Runs `body` in a child process that reports numbers through `report`, kills it with SIGKILL once
// `reportsBeforeKill` numbers arrived, and returns every number the child managed to report.
inline std::vector<int> KillMidway(const std::function<void(const std::function<void(int)>& report)>& body,
                                   size_t reportsBeforeKill) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        body([fd = fds[1]](int n) {
            if (::write(fd, &n, sizeof n) != sizeof n) _exit(3);
        });
        _exit(0);
    }
    ::close(fds[1]);
    std::vector<int> reported;
    int n = 0;
    bool killed = false;
    while (true) {
        ssize_t got = ::read(fds[0], &n, sizeof n);
        if (got < 0 && errno == EINTR) continue;
        if (got != sizeof n) break;  // end of the pipe: the child is gone
        reported.push_back(n);
        if (!killed && reported.size() >= reportsBeforeKill) {
            ::kill(child, SIGKILL);
            killed = true;  // keep reading what was already in the pipe
        }
    }
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return reported;
}
