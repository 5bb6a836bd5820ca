// Prints what the save store costs: committed writes to a fresh store, and reads from the mirror.
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"

#include <ftw.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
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

    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return intact ? 0 : 1;
}
