#pragma once
#include <string>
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
};

// Enumerations are read by name ("Cups") or by number.
void from_json(const nlohmann::json& j, MarketItem& item);
