/*
 * Holds one pending pair of callbacks; a request drops the reward uncalled and runs the closing
 * one.
 */
#include "tilematch/RewardedAds.h"

#include "engine/core/Log.h"

namespace RewardedAds {
namespace {
std::function<void()> reward;
std::function<void()> closed;
}  // namespace

bool IsRewardedReady() { return false; }

void SetRewardFunction(std::function<void()> action, std::function<void()> actionEnd) {
    reward = std::move(action);
    closed = std::move(actionEnd);
}

void ShowRewarded(const std::string& placement) {
    Log::Info("No rewarded video for " + placement);
    reward = nullptr;
    // Moved out and cleared first, so callbacks set during the call are kept.
    auto end = std::move(closed);
    closed = nullptr;
    if (end) end();
}

}  // namespace RewardedAds
