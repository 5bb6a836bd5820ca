#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <set>

namespace {
std::mutex logMutex;
std::deque<std::string> history;
std::set<std::string, std::less<>> seenOnce;
bool quiet = false;
constexpr size_t kHistoryLines = 2000;

void Write(Log::Level level, std::string_view message) {
    static const char* const kTags[] = {"info", "warning", "error"};
    std::lock_guard lock(logMutex);
    std::string line = std::string("[") + kTags[static_cast<int>(level)] + "] " + std::string(message);
    history.push_back(line);
    if (history.size() > kHistoryLines) history.pop_front();
    if (!quiet || level == Log::Level::Error) std::fprintf(stderr, "%s\n", line.c_str());
}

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
    seenOnce.clear();
}
