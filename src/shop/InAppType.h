#pragma once

// What a premium pack's content entry grants.
struct InAppType {
    enum class InAppTypes {
        Coin = 0,
        Gem = 1,
        Shuffle = 2,
        Eraser = 3,
        Boomerang = 4,
        Character = 5,
        NoADS = 6,
        MarketItem = 7
    };
};
