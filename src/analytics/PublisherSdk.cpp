/*
 * Writes each level notification to the outbox under "sdk" first and raises the matching event
 * second, so listeners run when the record is already made.
 */
#include "analytics/PublisherSdk.h"

#include "analytics/AnalyticsOutbox.h"

void PublisherSdk::NotifyLevelStart(int level) {
    AnalyticsOutbox::Instance().Record("sdk", "notify", "NotifyLevelStart", {{"level", level}});
    OnLevelStart.Invoke(level);
}

void PublisherSdk::NotifyLevelCompleted(int level, bool success) {
    AnalyticsOutbox::Instance().Record("sdk", "notify", "NotifyLevelCompleted",
                                       {{"level", level}, {"success", success}});
    OnLevelCompleted.Invoke(level, success);
}
