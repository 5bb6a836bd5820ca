#pragma once
#include <optional>
#include <string_view>

// The rewarded placements. A placement's name is the placement string sent to the ad SDK and to
// analytics, so the names must not change.
enum class RewardedVideoAdType {
    ExtraCoins = 0,
    CustomizationDiscount = 1,
    SkipLevel = 2,
    ShopCoins = 3,
    Other = 4,
    MahjongRevive = 5,
    CoinsMult = 6,
    AffectionMult = 7,
    AffectionRoulette = 8,
    AffectionPlus = 9,
    AddBoomerang = 10,
    AddShuffle = 11,
    AddEraser = 12,
    DialogAnswer = 13,
};

const char* ToString(RewardedVideoAdType type);
// The placement of that name, for content and the automation driver.
std::optional<RewardedVideoAdType> RewardedVideoAdTypeFromName(std::string_view name);
