// What recording costs: the size of a ten-minute session at 60 frames a second with a player's input
// rate (a tap every 1.5 s, a drag of 20 moves every 10 s, a key a minute, an HTTP answer every 30 s, the
// clock ticking every second), in the fixed-step form (headless, --fps) and the windowed form (every
// frame's length noted); the time recording adds to a frame; and what a ring part's checkpoint of the
// saved state (200 saved keys, 100 KB of saved files) takes. Prints plain figures.
#include <ftw.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/PrefStore.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/SavedState.h"
#include "engine/ui/Input.h"

namespace {
using SteadyClock = std::chrono::steady_clock;
constexpr int kFps = 60;
constexpr int kFrames = 10 * 60 * kFps;

// One frame of a player's session: the input that comes before it, then the frame.
void PlayFrame(int frame, bool windowed) {
    if (frame % 90 == 0) {
        const float x = static_cast<float>(100 + (frame * 37) % 880), y = static_cast<float>(200 + (frame * 53) % 1500);
        Input::PushPointer(PointerKind::Down, {x, y});
    }
    if (frame % 90 == 6) Input::PushPointer(PointerKind::Up, {540, 960});
    if (frame % 600 >= 300 && frame % 600 < 320) {
        // A drag through the window: finger positions are not whole pixels.
        if (frame % 600 == 300) Input::PushPointer(PointerKind::Down, {300.37f, 900.81f});
        Input::PushPointer(PointerKind::Move, {300.37f + (frame % 600 - 300) * 13.11f, 900.81f + 2.7f});
        if (frame % 600 == 319) Input::PushPointer(PointerKind::Up, {562.f, 903.5f});
    }
    if (frame % 3600 == 1000) {
        Input::PushKey("AC Back");
        Input::PushKeyUp("AC Back");
    }
    if (frame % 1800 == 900 && Http::delivered)
        Http::delivered(static_cast<Http::RequestId>(frame), HttpResult{true, 200, R"({"accepted":50})", {}, {}});
    // A window's frames differ by a few microseconds each.
    const float dt = windowed ? 1.f / kFps + static_cast<float>(frame % 7) * 1e-5f : 1.f / kFps;
    Clock::Advance(dt);
    Engine::Frame(dt);
}

// Seconds for a whole session, with or without the recorder.
double Session(const std::string& folder, bool record, bool windowed, size_t& fileBytes, size_t& ringBytes,
               size_t& headerBytes) {
    Engine::Reset();
    Clock::SetSimulated(DateTime(1798000000));
    for (int i = 0; i < 300; ++i) GameObject::Create("Object");
    if (record) {
        ReplayRecorder::Options options;
        options.file = folder + "/session.bin";
        options.fps = kFps;
        if (!ReplayRecorder::Start(options))
            std::fprintf(stderr, "replay bench: cannot record into %s\n", folder.c_str());
    }
    const auto start = SteadyClock::now();
    for (int f = 0; f < kFrames; ++f) PlayFrame(f, windowed);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    if (record) ReplayRecorder::Stop();
    struct stat st {};
    fileBytes = ::stat((folder + "/session.bin").c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    std::string why;
    auto read = ReplayFile::Read(folder + "/session.bin", why);
    headerBytes = read ? ReplayFile::Start(read->header).size() : 0;
    ringBytes = 0;
    for (const char* name : {"replay-ring.old.bin", "replay-ring.bin"})
        if (::stat((folder + "/" + name).c_str(), &st) == 0) ringBytes += static_cast<size_t>(st.st_size);
    return seconds;
}
}  // namespace

int main() {
    Log::SetQuiet(true);
    char pattern[] = "/tmp/tilecafe-replay-bench-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    Files::SetPersistentPath(folder);
    SavedState::folders = {"Resources"};
    Input::Install();

    // A save of a player some days in.
    PrefStore::Open();
    {
        PrefStore::Batch batch;
        for (int i = 0; i < 200; ++i) PrefStore::SetInt("Key" + std::to_string(i), i * 7);
    }
    Files::CreateFolder(folder + "/Resources/Clients");
    std::string records = "{\"records\":[";
    while (records.size() < 100 * 1024) records += R"({"name":"ClientAtlas_1","affection":3,"visits":12},)";
    records += "{}]}";
    if (!Files::WriteAll(folder + "/Resources/Clients/ClientDataWaffle.json", records)) return 1;

    std::printf("replay bench: a 10-minute session, %d frames at %d fps\n", kFrames, kFps);
    for (bool windowed : {false, true}) {
        size_t file = 0, ring = 0, header = 0;
        double plain = 1e9, recorded = 1e9;
        for (int run = 0; run < 3; ++run) {
            plain = std::min(plain, Session(folder, false, windowed, file, ring, header));
            recorded = std::min(recorded, Session(folder, true, windowed, file, ring, header));
        }
        std::printf(
            "  %s\n    session file %.1f KB: header (starting save) %.1f KB + events %.1f KB (%.1f KB a "
            "minute); ring (two parts) %.1f KB\n    recording adds %.2f us a frame (a frame took %.2f us "
            "without it)\n",
            windowed ? "windowed, every frame's length noted:" : "fixed step (headless, --fps):", file / 1024.0,
            header / 1024.0, (file - header) / 1024.0, (file - header) / 1024.0 / 10, ring / 1024.0,
            (recorded - plain) / kFrames * 1e6, plain / kFrames * 1e6);
    }
    const auto start = SteadyClock::now();
    constexpr int kSnapshots = 20;
    size_t bytes = 0;
    for (int i = 0; i < kSnapshots; ++i) bytes += ReplayRecorder::Header(1).dump().size();
    const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count() / kSnapshots;
    std::printf(
        "  a ring part's checkpoint (200 keys, 100 KB of files): %.2f ms, %.1f KB of header, once every 5 "
        "minutes\n",
        ms, bytes / 1024.0 / kSnapshots);
    PrefStore::Close();
    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return 0;
}
