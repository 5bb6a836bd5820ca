#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "shop/Contained.h"

struct Sprite;

// A premium pack, authored as a data asset under "InAppShopItems/".
class InAppShopItem {
public:
    std::string itemName = "Item";
    std::vector<Contained> inAppContent;
    bool consumable = true;
    double costUSD = 0;
    const Sprite* image = nullptr;
    std::vector<const Sprite*> characterImages;
    std::vector<InAppShopItem*> includedItems;
    std::string productId;
    std::string assetName;  // the asset's own name under "InAppShopItems/"

    const char* itemType() const { return consumable ? "Consumable" : "NonConsumable"; }
    bool isPurchased() const;
    void SetPurchased(bool taken) const;
    double GetCostUSD() const { return costUSD; }
    // The local price and its currency as the store's catalogue gives them.
    double GetCost() const;
    std::string GetCurrencyCode() const;

    // The shipped pack of that asset name, or null (logged) for a name outside the catalogue.
    static InAppShopItem* Find(const std::string& assetName);
    // Every shipped pack, by asset name.
    static std::vector<InAppShopItem*> Catalogue();
};

void from_json(const nlohmann::json& j, InAppShopItem& item);
