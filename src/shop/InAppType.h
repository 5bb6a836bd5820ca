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
    static constexpr int kCount = 8;
    // The name content gives the kind by ("Coin", "NoADS"...).
    static constexpr const char* Name(InAppTypes type) {
        constexpr const char* names[kCount] = {"Coin",      "Gem",       "Shuffle", "Eraser",
                                               "Boomerang", "Character", "NoADS",   "MarketItem"};
        const int i = static_cast<int>(type);
        return i >= 0 && i < kCount ? names[i] : "";
    }
};
