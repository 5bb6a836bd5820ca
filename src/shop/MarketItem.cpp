/*
 * Reads market items from their JSON assets and works out price, bonus, visibility and ownership
 * by combining the authored fields with progress kept in the preferences. That progress is keyed
 * by itemName plus a suffix, so items sharing an itemName share it too. Find checks a name against
 * the shipped list before loading, then fills in assetName.
 */
#include "shop/MarketItem.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/JsonNumber.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "shell/PrefKeys.h"

namespace {
// Gives null for a value that is not text or names no known sprite, so a bad picture does not stop
// the item from loading.
const Sprite* SpriteOf(const nlohmann::json& j) {
    if (!j.is_string() || !Sprites::Has(j.get<std::string>())) return nullptr;
    return Sprites::Get(j.get<std::string>());
}

// Count bounds both forms, and the enumeration's values must run from 0 to Count - 1 without gaps.
// With Count 3, the number 2 is taken and 3 gives the fallback, as does an unknown name.
template <class E, int Count>
E EnumOf(const nlohmann::json& j, E fallback) {
    if (j.is_number_integer()) {
        const int v = JsonNumber::ToInt(j, -1);
        return v >= 0 && v < Count ? static_cast<E>(v) : fallback;
    }
    if (j.is_string())
        for (int v = 0; v < Count; ++v)
            if (j.get<std::string>() == MarketItemType::ToString(static_cast<E>(v))) return static_cast<E>(v);
    return fallback;
}
}  // namespace

// An item that is not upgradeable keeps its first price. Otherwise the stored level is the index:
// with costs 100, 200 and 300, level 0 costs 100, level 2 costs 300 and level 3 gives -1.
int MarketItem::GetCost() const {
    if (costList.empty()) return -1;
    if (!upgradeable) return costList[0];
    const int level = PrefStore::GetInt(itemName + PrefKeys::Suffix::level, 0);
    return level >= 0 && level < levelCap() ? costList[static_cast<size_t>(level)] : -1;
}

int MarketItem::GetUpdradeBonus() const {
    // The entry is the stored level minus one: with bonuses 5 and 10, level 0 gives 0, level 1
    // gives 5, level 2 gives 10 and level 3 gives 0 again.
    const int entry = PrefStore::GetInt(itemName + PrefKeys::Suffix::level, 0) - 1;
    return entry >= 0 && entry < static_cast<int>(upgradeBonusList.size())
               ? upgradeBonusList[static_cast<size_t>(entry)]
               : 0;
}

bool MarketItem::IsHidden() const { return hidden && PrefStore::GetInt(itemName + PrefKeys::Suffix::unhidden, 0) != 1; }

// The field reveals the item now; the key does so in later runs, when the asset is read afresh
// with hidden set.
void MarketItem::Unhide() {
    hidden = false;
    PrefStore::SetInt(itemName + PrefKeys::Suffix::unhidden, 1);
}

// The key's mere existence counts, whatever its value, so writing 0 to it does not take the item
// away.
bool MarketItem::IsOwned() const { return isPurchased || PrefStore::HasKey(itemName + PrefKeys::Suffix::purchased); }

MarketItem* MarketItem::Find(std::string_view assetName) {
    const std::vector<std::string> shipped = Content::List("MarketItems");
    // Relies on Content::List being sorted; in an unsorted list the search could miss a shipped
    // item.
    if (!std::binary_search(shipped.begin(), shipped.end(), assetName)) {
        Log::Warning("market: no item '" + std::string(assetName) + "' in the catalogue; skipped");
        return nullptr;
    }
    MarketItem* item = Content::Load<MarketItem>("MarketItems/", assetName);
    if (item) item->assetName = std::string(assetName);
    return item;
}

void from_json(const nlohmann::json& j, MarketItem& item) {
    using MIT = MarketItemType;
    item.itemName = j.value("itemName", std::string("Item"));
    if (j.contains("image")) item.image = SpriteOf(j["image"]);
    // Unlike an included picture that is missing altogether, an unknown name here keeps its place
    // as null, so the other images hold their authored positions.
    item.additionalImages.clear();
    if (j.contains("additionalImages") && j["additionalImages"].is_array())
        for (const auto& s : j["additionalImages"]) item.additionalImages.push_back(SpriteOf(s));
    item.itemDescription = j.value("itemDescription", std::string("This item is awesome"));
    item.costList = JsonNumber::IntList(j, "costList");
    item.upgradeBonusList = JsonNumber::IntList(j, "upgradeBonusList");
    item.upgradeable = j.value("upgradeable", false);
    item.hidden = j.value("hidden", false);
    item.listId = JsonNumber::Int(j, "listId", 0);
    // The enumerations and the image are touched only when their key is present, so a missing key
    // keeps the item's present value; the other fields fall back to the defaults given here.
    if (j.contains("currencyType"))
        item.currencyType = EnumOf<MIT::Currency, 2>(j["currencyType"], MIT::Currency::Coins);
    if (j.contains("type")) item.type = EnumOf<MIT::MarketItemTypes, 3>(j["type"], MIT::MarketItemTypes::Ingredients);
    if (j.contains("subType"))
        item.subType = EnumOf<MIT::SubItemTypes, MIT::kSubItemTypeCount>(j["subType"], MIT::SubItemTypes::Nothing);
    item.isAddBonus = j.value("isAddBonus", false);
    if (j.contains("bonusType"))
        item.bonusType = EnumOf<MIT::ItemBonus, MIT::kItemBonusCount>(j["bonusType"], MIT::ItemBonus::CoffeeCostBonus);
    item.bonusMultiplier = JsonNumber::Int(j, "bonusMultiplier", 0);
    item.isPurchased = j.value("isPurchased", false);
    item.levelRequired = JsonNumber::Int(j, "levelRequired", 1);
}
