#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "analytics/BonusType.h"

struct Sprite;

// A reward of coins, gems or boosters, authored as a data asset under "Bonuses/".
class Bonus {
public:
    using BonusType = ::BonusType;

    std::string bonusName = "Bonus";
    const Sprite* image = nullptr;
    std::string bonusDescription = "This bonus gives you something";
    float bonusValue = 1;
    BonusType bonusType = BonusType::CurrencyCoins;

    // Whole amount granted: bonusValue truncated toward zero.
    int Amount() const { return static_cast<int>(bonusValue); }
};

void from_json(const nlohmann::json& j, Bonus& bonus);
