#pragma once
#include <functional>
#include <string>

// The rewarded videos the tile-match level asks for (a booster use, a continue), in the ad
// manager's own terms. Until the ad manager is part of the game no video is ever ready and a
// request closes at once without a reward.
namespace RewardedAds {

bool IsRewardedReady();
// `action` runs when the video grants its reward, `actionEnd` when it has closed either way
// (also when none could be shown).
void SetRewardFunction(std::function<void()> action, std::function<void()> actionEnd);
void ShowRewarded(const std::string& placement);

}  // namespace RewardedAds
