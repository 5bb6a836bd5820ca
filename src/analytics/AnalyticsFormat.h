#pragma once
#include <optional>
#include <string>
#include <string_view>

// The wire format of the uploads, from the setting "analytics_format":
// - json (the default): our JSON batches, posted to "analytics_collector_url" as it stands;
// - otlp: OpenTelemetry OTLP/HTTP logs in JSON; the setting is the collector's base URL and
//   "/v1/logs" is added (a URL that already ends in /v1/logs is used as it stands).
enum class AnalyticsFormat { Json, Otlp };

const char* ToString(AnalyticsFormat format);
std::optional<AnalyticsFormat> ParseAnalyticsFormat(std::string_view text);
// The setting, or json (with a warning) when it names no format.
AnalyticsFormat ConfiguredAnalyticsFormat();
// Where a batch of that format goes, given the configured collector URL.
std::string AnalyticsEndpoint(const std::string& collectorUrl, AnalyticsFormat format);
