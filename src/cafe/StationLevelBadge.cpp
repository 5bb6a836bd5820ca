/*
 * Reads a machine's stored level at the start and again after each market purchase, of whatever
 * item, and shows it as a badge.
 */
#include "cafe/StationLevelBadge.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Text.h"
#include "shell/PrefKeys.h"
#include "shop/MarketManager.h"

void StationLevelBadge::Start() {
    Refresh();
    // A morning's upgrade shows at once, before the day opens.
    MarketManager::OnPurchase.AddForLifeOf(this, [this](MarketItem*) { Refresh(); });
}

void StationLevelBadge::Refresh() {
    // A machine without a stored level counts as 0. At level 1 the text says 1 with the badge off;
    // at level 2 the badge comes on.
    const int level = PrefStore::GetInt(itemName + PrefKeys::Suffix::level, 0);
    if (badge) badge->SetActive(level >= 2);
    if (label) label->text = std::to_string(level);
}

void StationLevelBadge::Inspect(nlohmann::json& out) const {
    out["itemName"] = itemName;
    out["badge"] = badge ? nlohmann::json(badge->Path()) : nlohmann::json(nullptr);
    out["level"] = PrefStore::GetInt(itemName + PrefKeys::Suffix::level, 0);
}
