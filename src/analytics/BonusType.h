#pragma once

// What a bonus grants. It lives here, below the wallet, because the analytics reports name the
// resources by it and analytics depends on nothing but the engine.
enum class BonusType {
    CurrencyCoins = 0,
    CurrencyGems = 1,
    BoosterBoomerang = 2,
    BoosterShuffle = 3,
    BoosterEraser = 4,
    BoosterEach = 5,
};

inline const char* ToString(BonusType type) {
    switch (type) {
        case BonusType::CurrencyCoins: return "CurrencyCoins";
        case BonusType::CurrencyGems: return "CurrencyGems";
        case BonusType::BoosterBoomerang: return "BoosterBoomerang";
        case BonusType::BoosterShuffle: return "BoosterShuffle";
        case BonusType::BoosterEraser: return "BoosterEraser";
        case BonusType::BoosterEach: return "BoosterEach";
    }
    return "CurrencyCoins";
}
