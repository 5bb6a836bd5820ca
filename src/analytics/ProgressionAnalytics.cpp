/*
 * Turns progression, design, ad and business reports into outbox records under "progression". The
 * ToString functions give the enum values their recorded text, which goes into the parameters and,
 * for progression and ad events, into the record's name as well. Each method makes one Record call
 * and keeps no state of its own.
 */
#include "analytics/ProgressionAnalytics.h"

#include "analytics/AnalyticsOutbox.h"

// The returned text ends up in stored records, so changing a word here changes the names under
// which events are recorded. Values without a case of their own become "Undefined".
const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
        default: return "Undefined";
    }
}

const char* ToString(AdAction action) {
    switch (action) {
        case AdAction::Clicked: return "Clicked";
        case AdAction::Show: return "Show";
        case AdAction::FailedShow: return "FailedShow";
        case AdAction::RewardReceived: return "RewardReceived";
        case AdAction::Request: return "Request";
        case AdAction::Loaded: return "Loaded";
        case AdAction::Closed: return "Closed";
        default: return "Undefined";
    }
}

const char* ToString(AdType type) {
    switch (type) {
        case AdType::Video: return "Video";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Playable: return "Playable";
        case AdType::Interstitial: return "Interstitial";
        case AdType::OfferWall: return "OfferWall";
        case AdType::Banner: return "Banner";
        default: return "Undefined";
    }
}

// The name joins status and both parts with colons: Complete with "cafe" and "3" gives
// "Complete:cafe:3". An empty part keeps its colon, as in "Start:cafe:".
void ProgressionAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& part1,
                                            const std::string& part2, std::optional<int> score) {
    nlohmann::json params = {{"status", ToString(status)}, {"part1", part1}, {"part2", part2}};
    // A missing score leaves the key out, so it can be told from a real score of 0.
    if (score) params["score"] = *score;
    AnalyticsOutbox::Instance().Record("progression", "progression",
                                       std::string(ToString(status)) + ":" + part1 + ":" + part2, std::move(params));
}

// The event id is the whole message; the parameters are an empty object, not null.
void ProgressionAnalytics::DesignEvent(const std::string& eventId) {
    AnalyticsOutbox::Instance().Record("progression", "design", eventId, nlohmann::json::object());
}

// Only action and type form the name, for example "Show:RewardedVideo"; the SDK and the placement
// are found in the parameters alone.
void ProgressionAnalytics::AdEvent(AdAction action, AdType type, const std::string& sdkName,
                                   const std::string& placement) {
    AnalyticsOutbox::Instance().Record(
        "progression", "ad", std::string(ToString(action)) + ":" + ToString(type),
        {{"action", ToString(action)}, {"adType", ToString(type)}, {"sdk", sdkName}, {"placement", placement}});
}

// The record is named after the item. The amount is a whole number of cents and is stored
// unconverted, so 4.99 has to arrive as 499.
void ProgressionAnalytics::BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                                         const std::string& itemId, const std::string& cartType) {
    AnalyticsOutbox::Instance().Record("progression", "business", itemId,
                                       {{"currency", currency},
                                        {"amount", amountCents},
                                        {"itemType", itemType},
                                        {"itemId", itemId},
                                        {"cartType", cartType}});
}
