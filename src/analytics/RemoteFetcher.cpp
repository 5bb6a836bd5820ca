/*
 * Looks up setting values locally and keeps the saved time of the next reminder, which a short
 * routine renews once it has passed.
 */
#include "analytics/RemoteFetcher.h"

#include <nlohmann/json.hpp>

#include "analytics/RemoteConfigDefaults.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"

std::string RemoteFetcher::GetValue(const std::string& key) {
    std::string overrideKey = "remote_" + key;
    // The test is whether the override exists, so one set to an empty text still hides the shipped
    // default.
    if (Settings::Has(overrideKey)) return Settings::GetString(overrideKey);
    for (const auto& [k, v] : RemoteConfigDefaults::Shipped().GetDefaults())
        if (k == key) return v;
    return {};
}

void RemoteFetcher::SetNotification(int h, int m) { StartRoutine(SetNotificationRoutine(h, m)); }

Routine RemoteFetcher::SetNotificationRoutine(int h, int m) {
    co_await Wait::Seconds(0.2);
    DateTime now = Clock::Now();
    if (PrefStore::HasKey(timerKey)) {
        if (auto stored = Clock::Parse(PrefStore::GetString(timerKey))) {
            // A time still ahead is kept; one that is past, missing or unreadable is replaced. At
            // 10:00 with h 24 and m 30 the new time is 10:30 the next day.
            if (*stored > now) co_return;
        } else {
            Log::Warning("reminder time \"" + timerKey + "\" does not parse; written anew");
        }
    }
    startStamp = now.AddHours(h).AddMinutes(m);
    PrefStore::SetString(timerKey, Clock::FormatSaved(startStamp));
}

void RemoteFetcher::Inspect(nlohmann::json& out) const {
    out["inter_t_key"] = inter_t_key;
    out["notify_h_key"] = notify_h_key;
    out["notify_m_key"] = notify_m_key;
    out["timerKey"] = timerKey;
    out["hours"] = hours;
    out["startStamp"] = startStamp.UnixSeconds() ? Clock::Format(startStamp) : "";
    out["title"] = title;
    out["message"] = message;
}
