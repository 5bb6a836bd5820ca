#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "shop/MarketItemType.h"

struct Sprite;

// A market item as shipped in "MarketItems/<asset name>.json". Sprites are given by catalogue name.
struct MarketItem {
    std::string itemName = "Item";
    const Sprite* image = nullptr;
    std::vector<const Sprite*> additionalImages;
    std::string itemDescription = "This item is awesome";
    std::vector<int> costList;
    std::vector<int> upgradeBonusList;
    bool upgradeable = false;
    bool hidden = false;
    int listId = 0;
    MarketItemType::Currency currencyType = MarketItemType::Currency::Coins;
    MarketItemType::MarketItemTypes type = MarketItemType::MarketItemTypes::Ingredients;
    MarketItemType::SubItemTypes subType = MarketItemType::SubItemTypes::Nothing;
    bool isAddBonus = false;
    MarketItemType::ItemBonus bonusType = MarketItemType::ItemBonus::CoffeeCostBonus;
    int bonusMultiplier = 0;
    bool isPurchased = false;
    int levelRequired = 1;
    // The asset's own name (the file stem), which the slot keys hold; set by Find.
    std::string assetName;

    int levelCap() const { return static_cast<int>(costList.size()); }
    // The price of the next step; -1 once an upgradeable item is at its cap (or has no prices).
    int GetCost() const;
    // What the next upgrade adds to the meal's price; 0 where the list has no such entry.
    int GetUpdradeBonus() const;
    bool IsUpgradeable() const { return upgradeable; }
    bool IsHidden() const;
    void Unhide();
    // Owned: authored so, bought this run, or its "_purchased" key exists.
    bool IsOwned() const;

    // The shipped item of that asset name, or null (logged) for a name the catalogue does not
    // have. Names read from saves come through here: they only ever select a shipped asset.
    static MarketItem* Find(std::string_view assetName);
};

// Enumerations are read by name ("Cups") or by number.
void from_json(const nlohmann::json& j, MarketItem& item);
