#pragma once
#include <optional>
#include <string>

// A player's report of a problem, bundled for the studio in one zip in the data folder
// ("report-<date>-<time>.zip"): what they picked and typed, a screenshot, the replay of the last
// minutes of play, the log and the build. With consent it goes to the crash collector as well
// (CrashUploader); either way its path can be shown, so a tester can attach it by hand.
class ProblemReport {
public:
    struct Contents {
        std::string topic;          // the chip the player picked ("Something broke"...)
        std::string text;           // what they typed, may be empty
        std::string screenshotPng;  // may be empty
    };
    // The bundle's full path, or nothing (logged) when it could not be written.
    [[nodiscard]] static std::optional<std::string> Save(const Contents& contents);
};
