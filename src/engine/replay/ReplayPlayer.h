#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

// Plays a replay file back into the running game: the events of each frame are handed over between
// frames as they came (touches and keys through Input, commands through a driver of its own, HTTP
// results to their requests, which never reach the network), the device clock reads as recorded, each
// frame runs with its recorded length, and a scene load waiting for its worker goes on at the recorded
// frame (waiting for the worker when it is slower). Live input is ignored while it plays.
//
// The replay runs on a fresh data folder of its own holding the recorded starting save; the player's
// folder is never touched.
class ReplayPlayer {
public:
    struct Trace {
        std::string path;  // "frame N rng R tree T state S" lines every `every` frames; "" for none
        int every = 60;
        int64_t from = 0;  // no lines before this frame
        int64_t to = -1;   // the replay stops after this frame (when not -1)
    };

    // Reads the file, and the ring part that continues it when that lies beside it. False with why.
    [[nodiscard]] static bool Load(const std::string& path, std::string& why);
    static const nlohmann::json& header();
    // Frames the replay covers and events it holds.
    static int64_t EndFrame();
    static size_t EventCount();
    // The state hash the recording ended with ("" for one cut off by a crash).
    static std::string RecordedHash();
    // "" when this build plays it as it was recorded, else "recorded by build X, this is build Y".
    static std::string BuildMismatch();

    // The time zone and environment the recording ran under: before anything reads them.
    static void ApplyEnvironment();
    // Makes a fresh temporary folder the data folder and writes the starting save into it.
    [[nodiscard]] static bool PrepareDataFolder(std::string& why);
    static const std::string& dataFolder();
    static void RemoveDataFolder();

    // Once the game has started (its first scene built): a later part's random state and time, and the
    // hooks. Then Run plays to the end with `step(dt)` running one whole frame; `stop` ends it early
    // (a closed window). True when it played to the end.
    static void Begin();
    static bool Run(const std::function<void(float dt)>& step, const std::function<bool()>& stop, const Trace& trace);
    static void End();

    static int64_t framesPlayed();
};
