/*
 * Declares static entry points that need no instance and return nothing.
 */
#pragma once
#include <optional>
#include <string>

#include "analytics/AnalyticsTypes.h"

// The progression analytics service: progression, design, ad and business events.
class ProgressionAnalytics {
public:
    // Leaving score out is different from passing 0: without it the report carries no score key.
    static void ProgressionEvent(ProgressionStatus status, const std::string& part1, const std::string& part2,
                                 std::optional<int> score = std::nullopt);
    static void DesignEvent(const std::string& eventId);
    static void AdEvent(AdAction action, AdType type, const std::string& sdkName, const std::string& placement);
    // amountCents is in hundredths of the currency unit.
    static void BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                              const std::string& itemId, const std::string& cartType);
};
