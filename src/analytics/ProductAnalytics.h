#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The product analytics service: user properties, named events with properties, revenue.
class ProductAnalytics {
public:
    // Takes the API key for the uploader's header; the key itself is never recorded or logged.
    static void Initialize(const std::string& apiKey);
    static bool initialized();
    static void SetUserProperty(const std::string& name, nlohmann::json value);
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, nlohmann::json properties);
    static void LogRevenue(const std::string& productId, int quantity, double priceUsd);
};
