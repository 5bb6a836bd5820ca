/*
 * Reads a cafe and its unlock costs from JSON and keeps its unlocked mark in PrefStore. The mark
 * is not cached, so each query sees the latest saved value. Checking and paying the costs is left
 * to the caller.
 */
#include "goals/CafeMapLock.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/content/JsonNumber.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "shell/PrefKeys.h"

bool CafeMapLock::isUnlocked() const { return PrefStore::GetInt(cafeName + PrefKeys::Suffix::unlocked, 0) > 0; }

void CafeMapLock::SetUnlocked(bool value) { PrefStore::SetInt(cafeName + PrefKeys::Suffix::unlocked, value ? 1 : 0); }

void from_json(const nlohmann::json& j, CafeMapLock& cafe) {
    cafe.cafeName = j.value("cafeName", cafe.cafeName);
    // The name forms the PrefStore key, so an empty one is refused.
    if (cafe.cafeName.empty()) throw std::runtime_error("empty cafeName");
    const std::string image = j.value("image", std::string());
    cafe.image = Sprites::Has(image) ? Sprites::Get(image) : nullptr;
    // Emptied first, so loading into a used object does not append to its old costs.
    cafe.resoucesNeeded.clear();
    for (const nlohmann::json& entry : j.value("resoucesNeeded", nlohmann::json::array())) {
        CafeMapLock::Resouces cost;
        const nlohmann::json& currency = entry.at("currency");
        // A currency may be written as "Coins" or "Gems", or as the number 0 or 1.
        if (currency.is_string()) {
            const std::string name = currency.get<std::string>();
            if (name != "Coins" && name != "Gems") throw std::runtime_error("unknown currency " + name);
            cost.currency = name == "Gems" ? MarketItemType::Currency::Gems : MarketItemType::Currency::Coins;
        } else {
            // The fallback of -1 fails the check below.
            const int value = JsonNumber::ToInt(currency, -1);
            if (value != 0 && value != 1) throw std::runtime_error("unknown currency");
            cost.currency = static_cast<MarketItemType::Currency>(value);
        }
        // A missing value becomes -1 and is rejected, while a cost of 0 is allowed.
        cost.value = JsonNumber::Int(entry, "value", -1);
        if (cost.value < 0) throw std::runtime_error("negative cost");
        cafe.resoucesNeeded.push_back(cost);
    }
}
