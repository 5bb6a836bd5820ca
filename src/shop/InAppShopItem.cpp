/*
 * Reads premium packs from their JSON assets, keeps the taken flag of a pack in the preferences
 * and gets its price from the current store. Catalogue and the included packs both go through
 * Find, which loads shipped names only. Parsing one pack can therefore load others.
 */
#include "shop/InAppShopItem.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/content/Content.h"
#include "engine/content/JsonNumber.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "shell/PrefKeys.h"
#include "shop/Store.h"

// The key is built from itemName, not assetName: packs with the same itemName share one flag, and
// renaming a pack loses its flag.
bool InAppShopItem::isPurchased() const { return PrefStore::GetInt(itemName + PrefKeys::Suffix::purchased, 0) == 1; }

void InAppShopItem::SetPurchased(bool taken) const {
    PrefStore::SetInt(itemName + PrefKeys::Suffix::purchased, taken ? 1 : 0);
}

// Without a store the price falls back to costUSD, and GetCurrencyCode falls back to "USD" on the
// same test, so amount and currency stay a pair.
double InAppShopItem::GetCost() const {
    const Store* store = Store::Current();
    return store ? store->LocalPrice(productId) : costUSD;
}

std::string InAppShopItem::GetCurrencyCode() const {
    const Store* store = Store::Current();
    return store ? store->CurrencyCode(productId) : "USD";
}

InAppShopItem* InAppShopItem::Find(const std::string& assetName) {
    const std::vector<std::string> shipped = Content::List("InAppShopItems");
    // A binary search needs sorted input, so this relies on Content::List giving the names in
    // ascending order.
    if (!std::binary_search(shipped.begin(), shipped.end(), assetName)) {
        Log::Warning("premium shop: no pack '" + assetName + "' in the catalogue; skipped");
        return nullptr;
    }
    InAppShopItem* pack = Content::Load<InAppShopItem>("InAppShopItems/", assetName);
    // The JSON does not carry the asset's own name, so it is filled in after loading.
    if (pack) pack->assetName = assetName;
    return pack;
}

std::vector<InAppShopItem*> InAppShopItem::Catalogue() {
    std::vector<InAppShopItem*> packs;
    for (const std::string& name : Content::List("InAppShopItems"))
        if (InAppShopItem* pack = Find(name)) packs.push_back(pack);
    return packs;
}

void from_json(const nlohmann::json& j, InAppShopItem& item) {
    item.itemName = j.value("itemName", item.itemName);
    item.consumable = j.value("consumable", item.consumable);
    item.costUSD = j.value("costUSD", item.costUSD);
    if (item.costUSD < 0) throw std::runtime_error("negative costUSD");
    item.productId = j.value("productId", item.productId);
    const std::string image = j.value("image", std::string());
    // An unknown picture name leaves null, which readers of image must expect.
    item.image = Sprites::Has(image) ? Sprites::Get(image) : nullptr;
    for (const auto& name : j.value("characterImages", nlohmann::json::array()))
        if (name.is_string() && Sprites::Has(name.get<std::string>()))
            item.characterImages.push_back(Sprites::Get(name.get<std::string>()));
    for (const auto& c : j.value("inAppContent", nlohmann::json::array())) {
        Contained entry;
        const std::string type = c.value("inAppType", std::string("Coin"));
        // Stays -1 when no kind has that name, and the entry is then refused; "Gem" gives 1.
        int value = -1;
        for (int i = 0; i < InAppType::kCount; ++i)
            if (type == InAppType::Name(static_cast<InAppType::InAppTypes>(i))) value = i;
        if (value < 0) throw std::runtime_error("unknown inAppType " + type);
        entry.inAppType = static_cast<InAppType::InAppTypes>(value);
        entry.count = JsonNumber::Int(c, "count", 0);
        entry.param = c.value("param", std::string());
        item.inAppContent.push_back(entry);
    }
    // Included packs by asset name; a name that would leave the folder is refused by Content.
    for (const auto& name : j.value("includedItems", nlohmann::json::array()))
        if (name.is_string())
            if (InAppShopItem* included = InAppShopItem::Find(name.get<std::string>()))
                if (included != &item) item.includedItems.push_back(included);
}
