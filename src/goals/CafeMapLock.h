#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "shop/MarketItemType.h"

struct Sprite;

// One cafe of the map's chain, authored as a data asset under "CafeMap/". Whether it is unlocked
// lives in PrefStore under its name.
class CafeMapLock {
public:
    struct Resouces {
        MarketItemType::Currency currency = MarketItemType::Currency::Coins;
        int value = 0;
    };

    std::string cafeName = "Cafe";
    std::vector<Resouces> resoucesNeeded;
    const Sprite* image = nullptr;

    bool isUnlocked() const;
    void SetUnlocked(bool value);
};

void from_json(const nlohmann::json& j, CafeMapLock& cafe);
