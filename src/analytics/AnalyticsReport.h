#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// One report handed to an outside service.
struct AnalyticsReport {
    uint64_t seq = 0;     // order within this run, from 1
    std::string service;  // product, event, progression, sdk
    std::string kind;     // event, user_property, design, progression, ad, business, revenue, notify
    std::string name;
    nlohmann::json params = nlohmann::json::object();
    int64_t time = 0;     // UTC seconds since 1970
    std::string eventId;  // a UUID: collectors drop a report they already have
    std::string sessionId;

    nlohmann::json ToJson() const {
        return {{"seq", seq},       {"service", service}, {"kind", kind},        {"name", name},
                {"params", params}, {"time", time},       {"event_id", eventId}, {"session_id", sessionId}};
    }
};
