/*
 * Counts experience towards the next level and stores both numbers as they change. Points arrive
 * through OnExpChanged, and ChangeExp saves them, redraws the bar and calls LevelUp once the need
 * is met. Start restores the saved state through the same method, and the last client leaving ends
 * the counting for the day.
 */
#include "shell/PlayerLevel.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/Math.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/UiInspect.h"
#include "shell/DayEvents.h"
#include "shell/PlayerLevelPanel.h"
#include "shell/PrefKeys.h"

int PlayerLevel::GetNeededExp(int level) {
    // In 32-bit floats with each term truncated, as the curve was tuned.
    const float l = static_cast<float>(Mathf::Clamp(level, 1, kMaxLevel));
    // Level 1 gives 2 + 0 + 10 - 1 = 11 points, level 2 gives 4 + 2 + 20 - 7 = 19.
    const float a = 2 * l;
    const float b = 2 * (l - 1);
    const float c = std::trunc(std::pow(2.f, l / 2.f) + 9 * l);
    const float d = std::trunc(std::pow(2.f, (l - 1) / 2.f) + 6 * (l - 1));
    // The cast has to follow the subtraction: at level 65, c and d are each beyond the int range,
    // but their difference of about 1.78 billion fits.
    return static_cast<int>(a + b + c - d);
}

bool PlayerLevel::IsInitialised() {
    for (const char* key : {PrefKeys::Exp, PrefKeys::Level})
        if (PrefStore::HasKey(key) || PrefStore::WasUnreadable(key)) return true;
    return false;
}

void PlayerLevel::Start() {
    onExpChanged_ = OnExpChanged.Add(this, &PlayerLevel::ChangeExp);
    onLastClientLeft_ = DayEvents::LastClientLeft.Add(this, &PlayerLevel::DayFinished);

    if (IsInitialised()) {
        level = Mathf::Clamp(PrefStore::GetInt(PrefKeys::Level, 1), 1, kMaxLevel);
    } else {
        PrefStore::SetInt(PrefKeys::Exp, 0);
        PrefStore::SetInt(PrefKeys::Level, 1);
    }
    if (levelPanel) levelPanel->SetLevel(level);
    // The need must be known before ChangeExp compares against it; at its initial 0 any experience
    // would level up. Stored points that already meet the need, say 15 at level 1, level up right
    // here.
    neededExp = GetNeededExp(level);
    exp = 0;
    ChangeExp(std::max(0, PrefStore::GetInt(PrefKeys::Exp, 0)));
}

void PlayerLevel::ChangeExp(int added) {
    exp = Mathf::SaturatingAdd(exp, added);
    SaveExp();
    if (levelPanel) levelPanel->SetFillAmount(exp, neededExp);
    // At the top level points go on adding up, held at the int limit by the saturating sum.
    if (exp >= neededExp && level < kMaxLevel) LevelUp();
}

void PlayerLevel::LevelUp() {
    // The spent experience and the new level in one commit.
    PrefStore::Batch batch;
    exp = 0;
    // Saves the zero. This nested call cannot level up again, because every need is above zero.
    ChangeExp(0);
    level += 1;
    PrefStore::SetInt(PrefKeys::Level, level);
    NewLevel.Invoke(level);
    neededExp = GetNeededExp(level);
    if (levelPanel) {
        levelPanel->PlayLevelUpAnim(level);
        levelPanel->SetFillAmount(exp, neededExp);
    }
    AnalyticsManager::SendLevelUp(level);
}

void PlayerLevel::DayFinished() {
    onExpChanged_.Disconnect();
    onLastClientLeft_.Disconnect();
}

void PlayerLevel::SaveExp() { PrefStore::SetInt(PrefKeys::Exp, exp); }

void PlayerLevel::Inspect(nlohmann::json& out) const {
    out["exp"] = exp;
    out["level"] = level;
    out["neededExp"] = neededExp;
    out["levelPanel"] = UiInspect::PathOf(levelPanel.get());
}
