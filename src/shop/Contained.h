#pragma once
#include <string>

#include "shop/InAppType.h"

// One content entry of a premium pack.
struct Contained {
    InAppType::InAppTypes inAppType = InAppType::InAppTypes::Coin;
    int count = 0;
    std::string param;
};
