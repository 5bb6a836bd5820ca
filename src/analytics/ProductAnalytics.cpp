/*
 * Turns product analytics calls into records in the shared outbox under "product", told apart by
 * the kinds "user_property", "event" and "revenue". Initialize only hands the key to
 * AnalyticsRuntime; the recording methods do not check for it, so they can be called before it.
 */
#include "analytics/ProductAnalytics.h"

#include <cctype>

#include "analytics/AnalyticsOutbox.h"
#include "analytics/AnalyticsRuntime.h"
#include "engine/core/Log.h"

namespace {
// Set by Initialize whatever the key looks like, so initialized() tells that the call was made,
// not that the key is usable.
bool initialised = false;

bool LooksLikeKey(const std::string& key) {
    // Checks the form only: exactly 32 hex digits, in either case.
    if (key.size() != 32) return false;
    for (char c : key)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

void ProductAnalytics::Initialize(const std::string& apiKey) {
    // No key at all is the normal case of a player who never set analytics up; a key of the wrong
    // shape is a mistake in the settings.
    if (apiKey.empty()) Log::InfoOnce("product analytics: no API key set; reports stay in the outbox");
    else if (!LooksLikeKey(apiKey))
        Log::WarningOnce("product analytics: the API key in the settings is not valid; reports stay in the outbox");
    // Passed on even when empty or of the wrong shape; the check above only chooses the log
    // message.
    AnalyticsRuntime::SetApiKey(apiKey);
    initialised = true;
}

bool ProductAnalytics::initialized() { return initialised; }

void ProductAnalytics::SetUserProperty(const std::string& name, nlohmann::json value) {
    // The bare value is wrapped in an object, so a level of 7 is recorded as {"value": 7}.
    AnalyticsOutbox::Instance().Record("product", "user_property", name, {{"value", std::move(value)}});
}

void ProductAnalytics::LogEvent(const std::string& name) { LogEvent(name, nlohmann::json::object()); }

void ProductAnalytics::LogEvent(const std::string& name, nlohmann::json properties) {
    AnalyticsOutbox::Instance().Record("product", "event", name, std::move(properties));
}

void ProductAnalytics::LogRevenue(const std::string& productId, int quantity, double priceUsd) {
    // The product id serves as the record's name and is repeated among the parameters.
    AnalyticsOutbox::Instance().Record("product", "revenue", productId,
                                       {{"productId", productId}, {"quantity", quantity}, {"price", priceUsd}});
}
