#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

// Sends the standard error of the processes started while it lives to a file, so a test can read the
// game's log afterwards (the shared game driver lets the log through only when asked to).
class ChildLog {
public:
    explicit ChildLog(std::string file) : file_(std::move(file)) {
        setenv("TILECAFE_TEST_LOGS", "1", 1);
        saved_ = ::dup(2);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 2);
            ::close(fd);
        }
    }
    // Gives the test's own standard error back; the children keep writing to the file.
    void Restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
        unsetenv("TILECAFE_TEST_LOGS");
    }
    ~ChildLog() { Restore(); }
    ChildLog(const ChildLog&) = delete;
    ChildLog& operator=(const ChildLog&) = delete;

    std::vector<std::string> LinesWith(const std::string& mark) const {
        std::vector<std::string> lines;
        std::ifstream log(file_);
        for (std::string line; std::getline(log, line);)
            if (line.find(mark) != std::string::npos) lines.push_back(line);
        return lines;
    }

private:
    std::string file_;
    int saved_ = -1;
};
