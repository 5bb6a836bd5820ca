// Prints what the save store costs: committed writes to a fresh store, reads from the mirror, the
// longest a write or a frame end keeps the frame thread while another process holds the file, and
// a batch of writes against the same writes one by one.
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"

#include <ftw.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Another process holds the write lock for a while (a backup tool, a second copy of the game):
// the longest single write and the longest frame end meanwhile, and when the held writes land.
void LockedFile(const std::string& path) {
    if (!PrefStore::Open(path)) return;
    PrefStore::SetInt("Coins", 0);
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    constexpr int kFrames = 300;
    double worstWrite = 0;
    double worstFrame = 0;
    auto start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        // A busy frame: a few writes, as serving a client or a purchase makes.
        for (int n = 0; n < 4; ++n) {
            auto at = Clock::now();
            PrefStore::SetInt("Coins", frame * 4 + n);
            worstWrite = std::max(worstWrite, SecondsSince(at));
        }
        auto at = Clock::now();
        PrefStore::Update();
        worstFrame = std::max(worstFrame, SecondsSince(at));
    }
    double locked = SecondsSince(start);
    const char* state = PrefStore::StatusName(PrefStore::SaveState());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    int framesToLand = 0;
    while (PrefStore::PendingWrites() > 0 && framesToLand < 1000) {
        PrefStore::Update();
        ++framesToLand;
    }
    bool landed = PrefStore::PendingWrites() == 0;
    PrefStore::Close();
    PrefStore::Open(path);
    landed = landed && PrefStore::GetInt("Coins") == kFrames * 4 - 1;
    PrefStore::Close();
    std::printf(
        "PrefStore: file locked by another connection for %d frames (%d writes, %.1f ms in all, status "
        "\"%s\"): worst write %.3f ms, worst frame end %.3f ms on the frame thread\n",
        kFrames, kFrames * 4, locked * 1e3, state, worstWrite * 1e3, worstFrame * 1e3);
    std::printf("PrefStore: after the lock went, the held writes landed %d frame ends later: %s\n", framesToLand,
                landed ? "intact" : "WRONG");
}

// What a batch saves over the same writes each committed alone (an economic operation writes 2 to 10).
void BatchAgainstSingles(const std::string& path) {
    if (!PrefStore::Open(path)) return;
    for (int n : {2, 10, 100}) {
        constexpr int kRounds = 200;
        std::vector<std::string> keys;
        for (int k = 0; k < n; ++k) keys.push_back("Item" + std::to_string(k) + "_level");
        auto start = Clock::now();
        for (int round = 0; round < kRounds; ++round)
            for (int k = 0; k < n; ++k) PrefStore::SetInt(keys[k], round);
        double singles = SecondsSince(start) / kRounds;
        start = Clock::now();
        for (int round = 0; round < kRounds; ++round) {
            PrefStore::Batch batch;
            for (int k = 0; k < n; ++k) PrefStore::SetInt(keys[k], round + 1);
        }
        double batched = SecondsSince(start) / kRounds;
        std::printf("PrefStore: %3d writes one by one %8.1f us, in one Batch %8.1f us (%.1fx)\n", n, singles * 1e6,
                    batched * 1e6, singles / batched);
    }
    PrefStore::Close();
}
}  // namespace

int main() {
    char pattern[] = "/tmp/tilecafe-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string path = folder + "/prefs.sqlite";
    if (!PrefStore::Open(path)) return 1;

    constexpr int kWrites = 10000;
    std::vector<std::string> keys;
    for (int n = 0; n < kWrites; ++n) keys.push_back("Quest" + std::to_string(n) + "_progress");

    auto start = Clock::now();
    for (int n = 0; n < kWrites; ++n) PrefStore::SetInt(keys[n], n);
    double fresh = SecondsSince(start);

    start = Clock::now();
    for (int n = 0; n < kWrites; ++n) PrefStore::SetInt("Coins", n);
    double sameKey = SecondsSince(start);

    constexpr int kReads = 2000000;
    long long sum = 0;
    start = Clock::now();
    for (int n = 0; n < kReads; ++n) sum += PrefStore::GetInt(keys[n % kWrites], -1);
    double reads = SecondsSince(start);

    start = Clock::now();
    for (int n = 0; n < kReads; ++n) sum += PrefStore::GetInt("TutorComplete", 0);
    double missing = SecondsSince(start);

    PrefStore::Close();
    start = Clock::now();
    PrefStore::Open(path);
    double reopen = SecondsSince(start);
    bool intact = PrefStore::GetInt(keys.back(), -1) == kWrites - 1 && PrefStore::GetInt("Coins") == kWrites - 1;
    PrefStore::Close();

    std::printf("PrefStore: %d SetInt to new keys, each committed: %.3f s (%.1f us per write; goal < 1 s)\n", kWrites,
                fresh, fresh / kWrites * 1e6);
    std::printf("PrefStore: %d SetInt to one key: %.3f s (%.1f us per write)\n", kWrites, sameKey,
                sameKey / kWrites * 1e6);
    std::printf("PrefStore: GetInt of a present key: %.1f ns per read (mirror only, no I/O)\n", reads / kReads * 1e9);
    std::printf("PrefStore: GetInt of a missing key: %.1f ns per read\n", missing / kReads * 1e9);
    std::printf("PrefStore: reopening %d keys: %.1f ms; contents %s (checksum %lld)\n", kWrites + 1, reopen * 1e3,
                intact ? "intact" : "WRONG", sum);

    LockedFile(folder + "/locked.sqlite");
    BatchAgainstSingles(folder + "/batch.sqlite");

    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return intact ? 0 : 1;
}
