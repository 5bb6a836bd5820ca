/*
 * Maps placements to their names and back through one table indexed by the enum's value, so the
 * table's order must follow the enum.
 */
#include "ads/RewardedVideoAdType.h"

namespace {
constexpr const char* kNames[] = {
    "ExtraCoins", "CustomizationDiscount", "SkipLevel",         "ShopCoins",     "Other",        "MahjongRevive",
    "CoinsMult",  "AffectionMult",         "AffectionRoulette", "AffectionPlus", "AddBoomerang", "AddShuffle",
    "AddEraser",  "DialogAnswer"};
constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
}  // namespace

const char* ToString(RewardedVideoAdType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kCount ? kNames[i] : "Other";
}

// Matches exactly, case included; an unknown name gives nullopt, whereas ToString turns an unknown
// value into "Other".
std::optional<RewardedVideoAdType> RewardedVideoAdTypeFromName(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (name == kNames[i]) return static_cast<RewardedVideoAdType>(i);
    return std::nullopt;
}
