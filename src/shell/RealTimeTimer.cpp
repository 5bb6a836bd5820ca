/*
 * Counts down to a saved wall-clock moment and reports when it is reached. At start the moment is
 * read back from the preferences, or set to now plus the configured hours and saved. A routine
 * then compares it with the clock about once a real second, so time spent with the game closed
 * counts too. Each check either updates the label or marks the timer as run out, fires both event
 * lists and ends the routine.
 */
#include "shell/RealTimeTimer.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"

namespace {
constexpr int64_t kSecondsPerDay = 24 * 3600;
}  // namespace

// Returns true when a saved countdown goes on, false when a full new one was begun and saved.
bool RealTimeTimer::InitStartStamp() {
    if (PrefStore::HasKey(timerKey)) {
        if (auto stored = Clock::Parse(PrefStore::GetString(timerKey))) {
            startStamp = *stored;
            return true;
        }
        Log::Warning("timer \"" + timerKey + "\": saved end moment does not parse; starting it anew");
    }
    startStamp = Clock::Now().AddHours(hours);
    PrefStore::SetString(timerKey, Clock::FormatSaved(startStamp));
    return false;
}

void RealTimeTimer::SetKey(const std::string& key) { PrefStore::SetInt(key, 1); }

std::string RealTimeTimer::FormatSpan(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    // Beyond a day the seconds say nothing: a three-day offer reads "2d 23h".
    if (seconds > kSecondsPerDay) {
        // Whole hours, cut and not rounded: 259199 seconds are 2 days and 86399 over, so "2d 23h".
        // Exactly 86400 does not come here and reads "24 : 00 : 00".
        std::snprintf(text, sizeof text, "%dd %dh", static_cast<int>(seconds / kSecondsPerDay),
                      static_cast<int>((seconds % kSecondsPerDay) / 3600));
        return text;
    }
    int h = static_cast<int>(seconds / 3600);
    int m = static_cast<int>((seconds / 60) % 60);
    int s = static_cast<int>(seconds % 60);
    std::snprintf(text, sizeof text, "%d : %02d : %02d", h, m, s);
    return text;
}

void RealTimeTimer::Start() {
    InitStartStamp();
    StartRoutine(Display());
}

bool RealTimeTimer::ShowTimeLeft() {
    int64_t span = startStamp.SecondsSince(Clock::Now());
    if (span <= 1) {
        timedOut_ = true;
        OnTimeOut.Invoke();
        OnTimeOutEvents.Invoke();
        return false;
    }
    if (showedTimer) showedTimer->text = FormatSpan(span);
    return true;
}

Routine RealTimeTimer::Display() {
    while (ShowTimeLeft()) co_await Wait::Realtime(1);
}

void RealTimeTimer::Inspect(nlohmann::json& out) const {
    out["timerKey"] = timerKey;
    out["hours"] = hours;
    out["startStamp"] = Clock::Format(startStamp);
    out["showedTimer"] = UiInspect::PathOf(showedTimer.get());
    out["OnTimeOut"] = OnTimeOut.Count();
    out["OnTimeOutEvents"] = OnTimeOutEvents.Count();
}
