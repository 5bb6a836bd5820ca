/*
 * Fills a MarketItem from JSON and tolerates missing keys. SpriteOf turns catalogue names into
 * sprites, and EnumOf accepts an enumerator's number or its exact name as spelled by
 * MarketItemType::ToString.
 */
#include "shop/MarketItem.h"

#include <nlohmann/json.hpp>

#include "engine/render/Sprites.h"

namespace {
const Sprite* SpriteOf(const nlohmann::json& j) {
    if (!j.is_string()) return nullptr;
    return Sprites::Get(j.get<std::string>());
}

// Count must equal the number of enumerators: ToString may index a name table with v, and a larger
// count would read past its end. For SubItemTypes "Plate" gives 2, while 21 or an unknown name
// gives the fallback.
template <class E, int Count>
E EnumOf(const nlohmann::json& j, E fallback) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        return v >= 0 && v < Count ? static_cast<E>(v) : fallback;
    }
    if (j.is_string())
        for (int v = 0; v < Count; ++v)
            if (j.get<std::string>() == MarketItemType::ToString(static_cast<E>(v))) return static_cast<E>(v);
    return fallback;
}
}  // namespace

void from_json(const nlohmann::json& j, MarketItem& item) {
    using namespace MarketItemType;
    item.itemName = j.value("itemName", std::string("Item"));
    if (j.contains("image")) item.image = SpriteOf(j["image"]);
    item.additionalImages.clear();
    // An entry that is not a string still adds a null, so positions match the JSON array.
    if (j.contains("additionalImages") && j["additionalImages"].is_array())
        for (const auto& s : j["additionalImages"]) item.additionalImages.push_back(SpriteOf(s));
    item.itemDescription = j.value("itemDescription", std::string("This item is awesome"));
    item.costList = j.value("costList", std::vector<int>{});
    item.upgradeBonusList = j.value("upgradeBonusList", std::vector<int>{});
    item.upgradeable = j.value("upgradeable", false);
    item.hidden = j.value("hidden", false);
    item.listId = j.value("listId", 0);
    // For the image and the four enumerations an absent key leaves the item's current value,
    // unlike the value() calls, which reset the field to its default.
    if (j.contains("currencyType")) item.currencyType = EnumOf<Currency, 2>(j["currencyType"], Currency::Coins);
    if (j.contains("type")) item.type = EnumOf<MarketItemTypes, 3>(j["type"], MarketItemTypes::Ingredients);
    if (j.contains("subType")) item.subType = EnumOf<SubItemTypes, 21>(j["subType"], SubItemTypes::Nothing);
    item.isAddBonus = j.value("isAddBonus", false);
    if (j.contains("bonusType")) item.bonusType = EnumOf<ItemBonus, 6>(j["bonusType"], ItemBonus::CoffeeCostBonus);
    item.bonusMultiplier = j.value("bonusMultiplier", 0);
    item.isPurchased = j.value("isPurchased", false);
    item.levelRequired = j.value("levelRequired", 1);
}
