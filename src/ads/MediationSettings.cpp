/*
 * Builds the mediation settings by laying the content file's values over the defaults of a fresh
 * MediationSettings. Each entry is checked for its type on its own, so one missing or malformed ad
 * unit does not affect the others.
 */
#include "ads/MediationSettings.h"

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Log.h"

namespace {
void ReadUnit(const nlohmann::json& root, const char* format, std::string& unit) {
    auto it = root.find(format);
    if (it == root.end() || !it->is_object()) return;
    auto id = it->find("androidAdUnit");
    // A missing, non-string or empty id leaves the unit as it was: "" under "Banner" keeps
    // "house-banner".
    if (id != it->end() && id->is_string() && !id->get<std::string>().empty()) unit = id->get<std::string>();
}
}  // namespace

const std::string& MediationSettings::AdUnitFor(Orbly::AdType type) const {
    switch (type) {
        case Orbly::AdType::RewardedVideo: return rewardedAdUnit;
        case Orbly::AdType::Interstitial: return interstitialAdUnit;
        // Every type other than the two full-screen ones, None included, gets the banner's unit.
        default: return bannerAdUnit;
    }
}

MediationSettings MediationSettings::Load() {
    MediationSettings s;
    const nlohmann::json* root = Content::LoadJson("Settings/MediationSettings");
    if (!root || !root->is_object()) {
        Log::WarningOnce("ads: no mediation settings in the content; using the house ad units");
        return s;
    }
    ReadUnit(*root, "RewardedVideo", s.rewardedAdUnit);
    ReadUnit(*root, "Interstitial", s.interstitialAdUnit);
    ReadUnit(*root, "Banner", s.bannerAdUnit);
    if (auto banner = root->find("Banner"); banner != root->end() && banner->is_object()) {
        // Only the exact text "Top" moves the banner; another string keeps the default, Bottom.
        if (banner->value("position", "") == "Top") s.bannerPosition = BannerPosition::Top;
        if (auto c = banner->find("background"); c != banner->end() && c->is_string())
            s.bannerBackground = Color::Hex(c->get<std::string>().c_str());
    }
    return s;
}
