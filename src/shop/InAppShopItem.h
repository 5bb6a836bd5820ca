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

    const char* itemType() const { return consumable ? "Consumable" : "NonConsumable"; }
    bool isPurchased() const;
    void SetPurchased(bool taken) const;
    double GetCostUSD() const { return costUSD; }
    // The local price and its currency as the store's catalogue gives them.
    double GetCost() const;
    std::string GetCurrencyCode() const;
};

void from_json(const nlohmann::json& j, InAppShopItem& item);
