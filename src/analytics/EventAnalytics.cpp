/*
 * Turns event and revenue calls into outbox records under the service "event"; sending is left to
 * the uploader, which a flush only asks to hurry.
 */
#include "analytics/EventAnalytics.h"

#include "analytics/AnalyticsOutbox.h"
#include "analytics/AnalyticsRuntime.h"

void EventAnalytics::ReportEvent(const std::string& name, nlohmann::json parameters) {
    AnalyticsOutbox::Instance().Record("event", "event", name, std::move(parameters));
}

void EventAnalytics::SendEventsBuffer() { AnalyticsRuntime::RequestFlush(); }

void EventAnalytics::ReportRevenue(double price, const std::string& currency) {
    AnalyticsOutbox::Instance().Record("event", "revenue", "revenue", {{"price", price}, {"currency", currency}});
}
