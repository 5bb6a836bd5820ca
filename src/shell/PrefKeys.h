#pragma once

// The saved progress keys the shell reads and writes. Each reader passes its own default (for
// example "Day" reads 1 in the start screen and 0 in some reports; "Level" 1 in the player level
// and 0 in the start screen).
namespace PrefKeys {
inline constexpr const char* Day = "Day";
inline constexpr const char* MahjongCompleted = "MahjongCompleted";
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Gems = "Gems";
inline constexpr const char* BonusCoins = "BonusCoins";
inline constexpr const char* BonusGems = "BonusGems";
inline constexpr const char* Level = "Level";
inline constexpr const char* Exp = "Exp";
inline constexpr const char* Boomerang = "Boomerang";
inline constexpr const char* Shuffle = "Shuffle";
inline constexpr const char* Eraser = "Eraser";
inline constexpr const char* volumeMusic = "volumeMusic";
inline constexpr const char* volumeFX = "volumeFX";
inline constexpr const char* VibState = "VibState";
inline constexpr const char* rewardedCouter = "rewardedCouter";
inline constexpr const char* NOADS = "NOADS";
inline constexpr const char* AdMultCoins = "AdMultCoins";
inline constexpr const char* game_rated = "game_rated";
inline constexpr const char* RateUsWins = "RateUsWins";
inline constexpr const char* RateUsShownDay = "RateUsShownDay";
// The market's: extra seconds of cafe day, "bought something today", the authored items registered,
// pack-granted items not yet applied ("|"-joined asset names), the market tutorial done.
inline constexpr const char* AdditionalCafeTime = "AdditionalCafeTime";
inline constexpr const char* PurchaseToday = "PurchaseToday";
inline constexpr const char* initial_purchases = "initial_purchases";
inline constexpr const char* IAPRequestMarketItem = "_IAPRequestMarketItem";
inline constexpr const char* TutorMarketComplete = "TutorMarketComplete";
}  // namespace PrefKeys
