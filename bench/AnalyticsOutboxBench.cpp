// Prints what an analytics report costs on the frame thread when no collector empties the outbox:
// reports recorded a few per frame, the frame's end reached, and what the outbox then holds.
#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Log.h"

#include <sys/stat.h>

#include <ftw.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A log that doesn't exist counts as 0 bytes, so a run that never rotated its log prints 0 KB for
// `.1` instead of failing.
long long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Day and stage cycle with `n` while the other fields stay fixed: n = 45 gives day "6" (45 % 40 +
// 1) and stage 1 (45 % 3 + 1).
nlohmann::json Params(int n) {
    return {{"game_type", "Mahjong"},
            {"day", std::to_string(n % 40 + 1)},
            {"type", "End"},
            {"result", "Win"},
            {"stage", n % 3 + 1}};
}
}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    const int kReports = argc > 1 ? std::atoi(argv[1]) : 60000;
    constexpr int kPerFrame = 6;  // a busy frame of one game action
    // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tilecafe-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);

    AnalyticsOutbox outbox;
    outbox.Open(folder);
    std::vector<double> frames;
    auto start = Clock::now();
    for (int n = 0; n < kReports; n += kPerFrame) {
        auto frame = Clock::now();
        for (int k = 0; k < kPerFrame; ++k) outbox.Record("event", "event", "Level_progression", Params(n + k));
        outbox.EndFrame();
        // One sample covers the six Record calls and the EndFrame after them.
        frames.push_back(SecondsSince(frame));
    }
    double total = SecondsSince(start);
    std::sort(frames.begin(), frames.end());
    // Takes the sample at the rank rounded down and turns seconds into milliseconds. With 10,000
    // frames, q = 0.99 picks index 9899. The vector must be sorted before this is called.
    auto at = [&](double q) { return frames[static_cast<size_t>(q * (frames.size() - 1))] * 1e3; };
    int pending = outbox.PendingCount();
    size_t kept = outbox.Reports().size();
    outbox.Close();

    std::printf(
        "AnalyticsOutbox: %d reports, %d per frame: %.1f us per report; frame median %.3f ms, 99th %.3f ms, "
        "worst %.2f ms\n",
        kReports, kPerFrame, total / kReports * 1e6, at(0.5), at(0.99), at(1.0));
    std::printf(
        "AnalyticsOutbox: afterwards %d unsent rows, %zu reports held in memory, log %lld KB (+ %lld KB rotated)\n",
        pending, kept, FileSize(folder + "/analytics.log") / 1024, FileSize(folder + "/analytics.log.1") / 1024);

    // FTW_DEPTH visits the contents before the folder itself, so remove() finds each directory
    // already empty. FTW_PHYS keeps the walk from following symbolic links.
    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return 0;
}
