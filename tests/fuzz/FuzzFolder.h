#pragma once
// A scratch data folder for a fuzz target: in memory when the machine has /dev/shm (saves sync to
// disk on every write, which would make the target crawl), removed when the run ends.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline std::string FuzzFolder(const char* name) {
    static std::string made;
    std::string pattern = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/") + std::string(name) +
                          "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    made = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return made;
}
