/*
 * Maps the format setting to an enum, its text and the upload address. An unknown setting falls
 * back to json, and an empty collector URL passes through unchanged, so a path is never added to
 * nothing.
 */
#include "analytics/AnalyticsFormat.h"

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

const char* ToString(AnalyticsFormat format) { return format == AnalyticsFormat::Otlp ? "otlp" : "json"; }

std::optional<AnalyticsFormat> ParseAnalyticsFormat(std::string_view text) {
    if (text == "json") return AnalyticsFormat::Json;
    if (text == "otlp") return AnalyticsFormat::Otlp;
    return std::nullopt;
}

AnalyticsFormat ConfiguredAnalyticsFormat() {
    std::string text = Settings::GetString("analytics_format", "json");
    if (auto format = ParseAnalyticsFormat(text)) return *format;
    Log::WarningOnce("analytics: analytics_format is neither json nor otlp; json is sent");
    return AnalyticsFormat::Json;
}

std::string AnalyticsEndpoint(const std::string& collectorUrl, AnalyticsFormat format) {
    if (format == AnalyticsFormat::Json || collectorUrl.empty()) return collectorUrl;
    constexpr std::string_view kPath = "/v1/logs";
    std::string url = collectorUrl;
    // The size check comes first because the subtraction would wrap on a shorter URL. Trailing
    // slashes are then dropped, so "base//" becomes "base/v1/logs".
    if (url.size() >= kPath.size() && url.compare(url.size() - kPath.size(), kPath.size(), kPath) == 0) return url;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + std::string(kPath);
}
