#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Records what comes into the game from outside so that a replay can hand it over again, frame for
// frame: touches and keys (from the window or the driver's taps), typed text, the driver's commands
// that change the game (load, prefs.set, clock.set, ads and store answers, calls...), HTTP results,
// the device clock, each frame's length when it is not the nominal one, and the frames at which
// background scene loads went on. The header holds the seed, clock, frame rate, window size, settings
// and the saved state the session starts from.
//
// Two outputs: the whole session into a file (--record), and always the last ten minutes in the data
// folder as two parts of about five minutes ("replay-ring.old.bin", "replay-ring.bin"); each part
// starts from a checkpoint of the saved state (exact for the session's first part), so memory and disk
// stay bounded. Frame thread only, but for FlushFromSignal.
class ReplayRecorder {
public:
    struct Options {
        std::string file;  // the whole session into this file; "" for none
        bool ring = true;  // the last ten minutes in the data folder
        double ringPartSeconds = 300;
        uint64_t seed = 0;
        float fps = 60;
        int scene = 0;
        bool headless = false;
        bool debug = false;
        int width = 540;
        int height = 960;
        std::string crashTest;  // a debug run's planned failure, which its replay plans too
    };
    static constexpr const char* kRingFile = "replay-ring.bin";
    static constexpr const char* kRingOldFile = "replay-ring.old.bin";

    // Installs the hooks and writes the headers (the saved state as it is now): call once the saves are
    // open, the seed and clock are set, and before the first scene is built. False when nothing could be
    // opened (a read-only data folder: the game plays on unrecorded).
    static bool Start(const Options& options);
    // Writes the end (with the state hash: a replay that ends elsewhere says so) and closes the files.
    static void Stop();
    static bool IsRecording();
    // Everything recorded so far reaches the files (a problem report is about to copy them).
    static void Flush();
    // The ring's parts that exist, older first.
    static std::vector<std::string> RingFiles();
    // Async-signal-safe: the buffered events to their files, then a mark of the frame the game died
    // in, so that a replay of it goes that far.
    static void FlushFromSignal();
    // Async-signal-safe: when `path` is the ring's current part, its buffered events and a mark of the
    // frame now to `fd` (a hang report's copy of it).
    static void CopyPendingTo(const char* path, int fd);
    // Bytes recorded into the ring's current part and the session file (for the benchmark).
    static size_t RingBytes();
    static size_t FileBytes();

    // What a header says of this build and run (also used by the replayer to compare).
    static nlohmann::json Header(int part);
    // Whether a driver command changes the game (and so is recorded).
    static bool ChangesTheGame(const std::string& name, const nlohmann::json& command);
    // The text of the local time zone as TZ takes it (the replay reads local times alike).
    static std::string TimeZone();
};
