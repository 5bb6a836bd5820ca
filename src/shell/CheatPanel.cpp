/*
 * Changes saved progress directly for debugging. Coins and gems go through the live Wallet when
 * there is one and otherwise to PrefStore; experience and level are always written to PrefStore.
 * The adders are static, so they work without a panel in the scene.
 */
#include "shell/CheatPanel.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/automation/AppFlags.h"
#include "engine/core/Math.h"
#include "engine/platform/PrefStore.h"
#include "shell/PlayerLevel.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"

// The flag wins over the environment variable, whose values are compared exactly: "on" counts,
// "ON" does not.
bool CheatPanel::DebugRun() {
    if (AppFlags::debug) return true;
    const char* env = std::getenv("TILECAFE_DEBUG");
    if (!env) return false;
    std::string v(env);
    return v == "1" || v == "true" || v == "yes" || v == "on";
}

// Seeds level 1 with no experience only while PlayerLevel is not initialised, so existing progress
// is kept.
void CheatPanel::Start() {
    if (!PlayerLevel::IsInitialised()) {
        PrefStore::SetInt(PrefKeys::Exp, 0);
        PrefStore::SetInt(PrefKeys::Level, 1);
    }
}

void CheatPanel::AddCoins(int amount) {
    // A live wallet would overwrite the store with its own balance at its next change.
    if (Wallet::Instance) Wallet::Instance->ChangeCoinTech(amount);
    else PrefStore::SetInt(PrefKeys::Coins, Mathf::SaturatingAdd(PrefStore::GetInt(PrefKeys::Coins, 0), amount));
}

void CheatPanel::AddGems(int amount) {
    if (Wallet::Instance) Wallet::Instance->ChangeGemsTech(amount);
    else PrefStore::SetInt(PrefKeys::Gems, Mathf::SaturatingAdd(PrefStore::GetInt(PrefKeys::Gems, 0), amount));
}

void CheatPanel::AddExp(int amount) {
    int exp = Mathf::SaturatingAdd(PrefStore::GetInt(PrefKeys::Exp, 0), amount);
    PrefStore::SetInt(PrefKeys::Exp, exp);
    int level = PrefStore::GetInt(PrefKeys::Level, 1);
    // The total is compared with the need of the current level, and one call raises the level by
    // one at most, never past kMaxLevel.
    if (exp >= PlayerLevel::GetNeededExp(level) && level < PlayerLevel::kMaxLevel)
        PrefStore::SetInt(PrefKeys::Level, level + 1);
}

void CheatPanel::Inspect(nlohmann::json& out) const {
    out["Coins"] = PrefStore::GetInt(PrefKeys::Coins, 0);
    out["Gems"] = PrefStore::GetInt(PrefKeys::Gems, 0);
    out["Exp"] = PrefStore::GetInt(PrefKeys::Exp, 0);
    out["Level"] = PrefStore::GetInt(PrefKeys::Level, 1);
}
