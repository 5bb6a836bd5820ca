#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The event analytics service: named events with parameters, buffered until a flush, and revenue.
class EventAnalytics {
public:
    static void ReportEvent(const std::string& name, nlohmann::json parameters);
    // Sends the events buffer: the uploader posts at its next chance.
    static void SendEventsBuffer();
    static void ReportRevenue(double price, const std::string& currency);
};
