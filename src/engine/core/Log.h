#pragma once
#include <string>
#include <string_view>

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
};
