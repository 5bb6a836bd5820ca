#include "shell/RealTimeTimer.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"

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
    int h = static_cast<int>((seconds / 3600) % 24);
    int m = static_cast<int>((seconds / 60) % 60);
    int s = static_cast<int>(seconds % 60);
    char text[32];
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
