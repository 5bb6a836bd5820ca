/*
 * Turns what an ad adapter reports about its format into analytics records and, for shows, hides
 * and fully watched rewarded videos, into the facade's events. The record is made before the event
 * is raised, so whatever a listener does in response comes after it in the outbox.
 */
#include "ads/AdModuleImplementor.h"

#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Log.h"

namespace {
// Takes the parameters by value, so it can add the ad type to its own copy and then move that on.
void Record(Orbly::AdType type, const char* what, nlohmann::json params) {
    params["adType"] = Orbly::ToString(type);
    AnalyticsOutbox::Instance().Record("sdk", "ad", what, std::move(params));
}
}  // namespace

void AdModuleImplementor::NotifyRequested() { Record(adType_, "requested", nlohmann::json::object()); }

// Loading is recorded but raises no facade event; listeners hear of a failure only once a show was
// attempted.
void AdModuleImplementor::NotifyResponded(bool success, int errorCode, const std::string& errorMessage,
                                          const std::string& networkName) {
    if (!success)
        Log::Info(std::string("ads: ") + Orbly::ToString(adType_) + " load failed (" + std::to_string(errorCode) + " " +
                  errorMessage + ")");
    Record(adType_, "responded",
           {{"success", success}, {"errorCode", errorCode}, {"errorMessage", errorMessage}, {"network", networkName}});
}

// One report leads to exactly one event, opened or failed. AdManager relies on the failed one to
// restart time and free itself.
void AdModuleImplementor::NotifyShown(bool success, int errorCode, const std::string& errorMessage,
                                      const std::string& networkName) {
    Record(adType_, "shown",
           {{"success", success}, {"errorCode", errorCode}, {"errorMessage", errorMessage}, {"network", networkName}});
    if (success) {
        Orbly::OnAdOpened.Invoke(adType_);
    } else {
        Log::Warning(std::string("ads: ") + Orbly::ToString(adType_) + " could not be shown (" +
                     std::to_string(errorCode) + " " + errorMessage + ")");
        Orbly::OnAdShowFailed.Invoke(adType_);
    }
}

void AdModuleImplementor::NotifyClicked(const std::string& networkName) {
    Record(adType_, "clicked", {{"network", networkName}});
}

void AdModuleImplementor::NotifyHidden(const std::string& networkName) {
    Record(adType_, "hidden", {{"network", networkName}});
    Orbly::OnAdClosed.Invoke(adType_);
}

void AdModuleImplementor::NotifyFullyWatched(const std::string& networkName) {
    Record(adType_, "fully_watched", {{"network", networkName}});
    // Other formats may report this too, but they are only recorded, since the reward event
    // carries no type to filter by.
    if (adType_ == Orbly::AdType::RewardedVideo) Orbly::OnRewardedVideoAdRewarded.Invoke();
}

// Goes to the outbox directly under "revenue", with the format taken from the impression's own
// data instead of the adapter's type.
void AdModuleImplementor::NotifyImpressionData(const MediationAdInfo& info) {
    AnalyticsOutbox::Instance().Record("sdk", "revenue", "impression",
                                       {{"network", info.networkName},
                                        {"adFormat", info.adFormat},
                                        {"revenue", info.revenue},
                                        {"personalised", info.personalised},
                                        {"under_age", info.underAge}});
}
