#pragma once
#include <string>
#include <string_view>

// Writes a report into the data folder when the game dies: a fatal signal (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL, a stack overflow included: the handler runs on an alternate stack), an uncaught
// exception (std::terminate), a sanitizer's report in test builds, or a frame that hangs (the
// Watchdog asks for it). The report is "crash-<unix time>-<pid>.txt": what happened, the build id and
// load address, a backtrace (raw; tools/crash-symbolize reads it with addr2line against the binary
// of that build id), the context lines (seed, scene...), the last 200 log lines and the replay files
// it took along. Once a crash starts only async-signal-safe calls are made: everything the handler
// needs is prepared at Install, the report is written with open/write, the backtrace with glibc's
// backtrace (loaded at Install). In the browser a JavaScript error or abort writes the report.
class CrashReporter {
public:
    // Reports go to `folder`. Idempotent; the last folder wins.
    static void Install(const std::string& folder);
    static bool Installed();
    // A build with the address sanitizer (the test build): its reports become crash reports too.
    static bool Sanitized();
    // A line "name: value" in every report (at most 16 names; values cut at 200 bytes). Frame thread.
    static void SetContext(std::string_view name, std::string_view value);
    // The context lines as a report shows them ("name: value" lines).
    static std::string ContextText();
    // A file a crash takes along: moved beside the report as crash-<time>-<pid><suffix> (at most 4).
    // A hang report copies it instead, since the game may come back.
    static void AddAttachment(const std::string& path, const std::string& suffix);
    // Runs first in a crash (async-signal-safe work only): buffered replay events reach their file.
    static void SetFlushHook(void (*hook)());
    // Runs after a hang report copied an attachment (async-signal-safe work only): what is not in the
    // file yet goes into the copy.
    static void SetCopyHook(void (*hook)(const char* path, int fd));

    // The Watchdog's report of a frame stuck for `seconds`: every thread's stack it can get (each
    // thread is asked by SIGUSR2 to take its own). Returns the report's path, "" when none was written.
    static std::string WriteHangReport(double seconds);

    // Reports are named "crash-<unix time>-<pid>.txt".
    static constexpr const char* kPrefix = "crash-";
};
