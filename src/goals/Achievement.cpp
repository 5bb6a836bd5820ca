/*
 * Keeps one achievement's counter, goal and marks, and mirrors each change to PrefStore under the
 * achievement's name plus a suffix. from_json fills in the authored fields, Initialize then loads
 * the saved state, and ChangeProgress counts up until the goal is met. Claim only records that the
 * reward was taken; checking the marks and paying the wallet are left to the caller.
 */
#include "goals/Achievement.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "analytics/AnalyticsManager.h"
#include "engine/content/JsonNumber.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "shell/PrefKeys.h"
#include "shop/MarketItem.h"

// These strings must match the ones from_json accepts. They also go into Identity, so changing one
// changes the name under which an achievement is reported.
const char* AchievementTypeName(AchievementType type) {
    switch (type) {
        case AchievementType::CoinsGain: return "CoinsGain";
        case AchievementType::GemsGain: return "GemsGain";
        case AchievementType::DaysPass: return "DaysPass";
        case AchievementType::MealsServed: return "MealsServed";
        case AchievementType::AffectionRaised: return "AffectionRaised";
        case AchievementType::ItemPurchased: return "ItemPurchased";
    }
    return "CoinsGain";
}

// A CoinsGain achievement with a goal of 500 gives "CoinsGain500".
std::string Achievement::Identity() const { return AchievementTypeName(achievementType) + std::to_string(goal); }

const char* Achievement::CurrencyName() const { return currencyType != 0 ? "Gems" : "Coins"; }

int Achievement::StartValue() const {
    switch (achievementType) {
        case AchievementType::CoinsGain: return PrefStore::GetInt(PrefKeys::Coins, 0);
        case AchievementType::GemsGain: return PrefStore::GetInt(PrefKeys::Gems, 0);
        // The current day is not over yet, so day 4 counts as 3 days passed. With no saved day the
        // result is -1, which ChangeProgress ignores.
        case AchievementType::DaysPass: return PrefStore::GetInt(PrefKeys::Day, 0) - 1;
        default: return 0;
    }
}

// Can be called again at any time, and is, whenever a card is filled: it rereads the saved values.
// isReached has to be loaded before the starting value is added, because ChangeProgress checks it.
void Achievement::Initialize() {
    progress = PrefStore::GetInt(achievementName + progressS, 0);
    PrefStore::SetInt(achievementName + progressS, progress);
    isReached = PrefStore::GetInt(achievementName + reachedS, 0) == 1;
    isClaimed = PrefStore::GetInt(achievementName + claimedS, 0) == 1;
    // Only a zero counter takes the starting value. With a goal of 1000 and 300 coins in the
    // wallet, progress becomes 300 and is saved; the next call reads 300 and adds nothing.
    if (progress == 0) ChangeProgress(StartValue());
}

// Zero and negative amounts are ignored, so progress never falls here, and counting stops once the
// goal is reached. The last step is not clamped: 95 plus 10 against a goal of 100 is stored as
// 105. The "complete" report goes out once, on the step that crosses the goal.
void Achievement::ChangeProgress(int value) {
    if (value <= 0 || isReached) return;
    progress += value;
    PrefStore::SetInt(achievementName + progressS, progress);
    if (progress < goal) return;
    AnalyticsManager::SendAchievement(Identity(), "complete", CurrencyName(), reward);
    isReached = true;
    PrefStore::SetInt(achievementName + reachedS, 1);
}

// Each purchase counts as one, and only if the item's name equals targetStringParam exactly.
void Achievement::ChangeProgress(const MarketItem& item) {
    if (achievementType == AchievementType::ItemPurchased && item.itemName == targetStringParam) ChangeProgress(1);
}

void Achievement::ChangeProgress() { ChangeProgress(1); }

// Does not check isReached or isClaimed itself. AchievementHolder::ClaimTapped does that first and
// pays the reward afterwards.
void Achievement::Claim() {
    AnalyticsManager::SendAchievement(Identity(), "claim", CurrencyName(), reward);
    isClaimed = true;
    PrefStore::SetInt(achievementName + claimedS, 1);
}

// Absent fields keep the values the object already has. A bad goal or type throws, by which time
// the earlier fields have been overwritten.
void from_json(const nlohmann::json& j, Achievement& a) {
    a.achievementName = j.value("achievementName", a.achievementName);
    a.achievementDescription = j.value("achievementDescription", a.achievementDescription);
    a.reward = JsonNumber::Int(j, "reward", a.reward);
    a.goal = JsonNumber::Int(j, "goal", a.goal);
    // The card divides progress by the goal, so zero must not get through.
    if (a.goal < 1) throw std::runtime_error("goal below 1");
    a.currencyType = JsonNumber::Int(j, "currencyType", a.currencyType) != 0 ? 1 : 0;
    a.targetStringParam = j.value("targetStringParam", a.targetStringParam);
    std::string image = j.value("image", std::string());
    // An unknown image name gives null, and the card then keeps the picture it has.
    a.image = Sprites::Has(image) ? Sprites::Get(image) : nullptr;
    // The position in this list becomes the enum value, so the order must follow AchievementType:
    // "MealsServed" is at index 3 and has the value 3.
    static const char* names[] = {"CoinsGain",   "GemsGain",        "DaysPass",
                                  "MealsServed", "AffectionRaised", "ItemPurchased"};
    const std::string type = j.value("achievementType", std::string("CoinsGain"));
    int value = -1;
    for (int i = 0; i < 6; ++i)
        if (type == names[i]) value = i;
    if (value < 0) throw std::runtime_error("unknown achievementType");
    a.achievementType = static_cast<AchievementType>(value);
}
