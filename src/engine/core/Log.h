#pragma once
#include <string>
#include <string_view>
#include <vector>

// Diagnostics for developers: standard error only, never shown to the player and never on the
// automation channel (standard output).
class Log {
public:
    enum class Level { Info, Warning, Error };

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Logs the message only the first time this exact text is seen in this run.
    static void ErrorOnce(std::string_view message);
    static void WarningOnce(std::string_view message);
    static void InfoOnce(std::string_view message);

    // Tests read what was logged; the sink keeps the last lines in memory.
    static void SetQuiet(bool quiet);
    static int CountContaining(std::string_view fragment);
    static void ClearHistory();
    // The lines kept for tests (the last 2000), oldest first; a problem report takes them along.
    static std::vector<std::string> History();

    // The last 200 lines are also kept in a preallocated ring that a crash handler can write out
    // with write(2) alone: async-signal-safe, no lock taken (a line being written may come out torn).
    static void WriteRecentLines(int fd);
};
