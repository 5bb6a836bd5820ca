/*
 * Formats each message once under a lock and sends it to three places: the history that tests
 * query, a fixed ring for crash reports, and standard error. The Once variants ask FirstTime
 * before they log. The lock guards everything but the reading of the ring, which relies on the
 * atomic ringNext alone.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>

namespace {
std::mutex logMutex;
std::deque<std::string> history;
std::set<std::string, std::less<>> seenOnce;
bool quiet = false;
constexpr size_t kHistoryLines = 2000;

// For crash reports: fixed slots, filled in turn, read without the lock.
constexpr size_t kRingLines = 200;
constexpr size_t kRingWidth = 256;
char ring[kRingLines][kRingWidth];
size_t ringLength[kRingLines];
std::atomic<uint64_t> ringNext{0};

// Call with logMutex held: one writer at a time is what lets the counter be read relaxed. Lines
// longer than 256 bytes are cut.
void KeepInRing(const std::string& line) {
    const uint64_t n = ringNext.load(std::memory_order_relaxed);
    const size_t slot = n % kRingLines;
    const size_t length = std::min(line.size(), kRingWidth);
    std::memcpy(ring[slot], line.data(), length);
    ringLength[slot] = length;
    // Release order publishes the slot's bytes and length before the new count, pairing with the
    // acquire in WriteRecentLines.
    ringNext.store(n + 1, std::memory_order_release);
}

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        // write may take only part of the data, so the rest is tried again; an error ends the
        // attempt.
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void Write(Log::Level level, std::string_view message) {
    // Indexed by Level, so the order must match the enum.
    static const char* const kTags[] = {"info", "warning", "error"};
    std::lock_guard lock(logMutex);
    std::string line = std::string("[") + kTags[static_cast<int>(level)] + "] " + std::string(message);
    history.push_back(line);
    if (history.size() > kHistoryLines) history.pop_front();
    KeepInRing(line);
    // Quiet silences only the printing of infos and warnings; history and ring still get them.
    if (!quiet || level == Log::Level::Error) std::fprintf(stderr, "%s\n", line.c_str());
}

// The lock is released on return, which matters because Write takes the same non-recursive mutex.
// The set is shared by all levels: a text seen by WarningOnce is also skipped by ErrorOnce.
bool FirstTime(std::string_view message) {
    std::lock_guard lock(logMutex);
    return seenOnce.emplace(message).second;
}
}  // namespace

void Log::Info(std::string_view message) { Write(Level::Info, message); }
void Log::Warning(std::string_view message) { Write(Level::Warning, message); }
void Log::Error(std::string_view message) { Write(Level::Error, message); }
void Log::ErrorOnce(std::string_view message) {
    if (FirstTime(message)) Error(message);
}
void Log::WarningOnce(std::string_view message) {
    if (FirstTime(message)) Warning(message);
}
void Log::InfoOnce(std::string_view message) {
    if (FirstTime(message)) Info(message);
}
void Log::SetQuiet(bool q) {
    std::lock_guard lock(logMutex);
    quiet = q;
}
int Log::CountContaining(std::string_view fragment) {
    std::lock_guard lock(logMutex);
    int n = 0;
    for (const auto& line : history)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}
void Log::ClearHistory() {
    std::lock_guard lock(logMutex);
    history.clear();
    // Once messages may be logged again after this. The crash ring keeps its lines.
    seenOnce.clear();
}
std::vector<std::string> Log::History() {
    std::lock_guard lock(logMutex);
    return {history.begin(), history.end()};
}

void Log::WriteRecentLines(int fd) {
    const uint64_t end = ringNext.load(std::memory_order_acquire);
    // Oldest first: with 250 lines logged it starts at 50, reads slots 50 to 199, then 0 to 49.
    for (uint64_t i = end > kRingLines ? end - kRingLines : 0; i < end; ++i) {
        const size_t slot = i % kRingLines;
        WriteAll(fd, ring[slot], std::min(ringLength[slot], kRingWidth));
        WriteAll(fd, "\n", 1);
    }
}
