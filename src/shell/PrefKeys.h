#pragma once

// Every saved progress key, one constant each; read and write them through these names. Each reader
// passes its own default (for example "Day" reads 1 in the start screen and 0 in some reports;
// "Level" 1 in the player level and 0 in the start screen). The analytics bookkeeping keys sit below
// the shell, in analytics/AnalyticsPrefKeys.h.
namespace PrefKeys {
// Progress, currencies and level.
inline constexpr const char* Day = "Day";
inline constexpr const char* MahjongCompleted = "MahjongCompleted";
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Gems = "Gems";
inline constexpr const char* BonusCoins = "BonusCoins";
inline constexpr const char* BonusGems = "BonusGems";
inline constexpr const char* Level = "Level";
inline constexpr const char* Exp = "Exp";
inline constexpr const char* AdditionalCafeTime = "AdditionalCafeTime";

// Booster stocks; each booster button is named after its key.
inline constexpr const char* Boomerang = "Boomerang";
inline constexpr const char* Shuffle = "Shuffle";
inline constexpr const char* Eraser = "Eraser";

// Cafe equipment, bonus totals and dressing. The slot of a market sub-type is keyed by the
// sub-type's name (ToString of MarketItemType::SubItemTypes); the dressing seeds these four slots
// with their base items.
inline constexpr const char* Cups = "Cups";
inline constexpr const char* TeaCups = "TeaCups";
inline constexpr const char* Plate = "Plate";
inline constexpr const char* Bowl = "Bowl";
inline constexpr const char* CoffeeCostBonus = "CoffeeCostBonus";
inline constexpr const char* MealCostBonus = "MealCostBonus";
inline constexpr const char* TipsBonus = "TipsBonus";
inline constexpr const char* ClientMoodBonus = "ClientMoodBonus";
inline constexpr const char* AffectionGainBonus = "AffectionGainBonus";
inline constexpr const char* CoffeeSpots = "CoffeeSpots";
inline constexpr const char* WaffleCookTime = "WaffleCookTime";  // tenths of a second
inline constexpr const char* initial_purchases = "initial_purchases";
inline constexpr const char* PurchaseToday = "PurchaseToday";
inline constexpr const char* IAPRequestMarketItem = "_IAPRequestMarketItem";
inline constexpr const char* Starter_timeout = "Starter_timeout";

// Tutorials.
inline constexpr const char* TutorComplete = "TutorComplete";
inline constexpr const char* TutorBoosterComplete = "TutorBoosterComplete";
// The booster tutorial has had its level: one left unfinished is not given again.
inline constexpr const char* TutorBoosterStarted = "TutorBoosterStarted";
inline constexpr const char* TutorMarketComplete = "TutorMarketComplete";
inline constexpr const char* TutorMahjongLevel = "TutorMahjongLevel";
// Where a first-time tutorial left off: 0 the cafe half, 1 the tile-match half, 2 back in the cafe.
inline constexpr const char* TutorStep = "TutorStep";
// The market tutorial's gift was given (it is given once, even when the tutorial is left early).
inline constexpr const char* TutorMarketGift = "TutorMarketGift";

// Townsfolk, quests, achievements, daily rewards, map.
inline constexpr const char* ClientDataWaffleJSONInit = "ClientDataWaffleJSONInit";
inline constexpr const char* AffectionAdBoost = "AffectionAdBoost";
inline constexpr const char* ActiveQuest = "ActiveQuest";
inline constexpr const char* loginDay = "loginDay";
inline constexpr const char* loginDayCouter = "loginDayCouter";
inline constexpr const char* FirstInitMap = "FirstInitMap";
inline constexpr const char* MapUnlocked = "MapUnlocked";

// Settings and ads.
inline constexpr const char* volumeMusic = "volumeMusic";
inline constexpr const char* volumeFX = "volumeFX";
inline constexpr const char* VibState = "VibState";
inline constexpr const char* rewardedCouter = "rewardedCouter";
inline constexpr const char* NOADS = "NOADS";
inline constexpr const char* AdMultCoins = "AdMultCoins";
inline constexpr const char* game_rated = "game_rated";
inline constexpr const char* RateUsWins = "RateUsWins";          // won levels since the rate panel last showed
inline constexpr const char* RateUsShownDay = "RateUsShownDay";  // the day it last showed
inline constexpr const char* RateUsAsked = "RateUsAsked";        // times the rate panel has shown
inline constexpr const char* RateUsLaterDay = "RateUsLaterDay";  // device day number of the last "Later"
inline constexpr const char* RateUsDeclined = "RateUsDeclined";  // "No thanks": never asked again
// A demonstration switch the game never writes: when present, a cafe day does not wait for dialogs.
inline constexpr const char* DEMO = "DEMO";

// Per-object keys: the object's name followed by one of these.
namespace Suffix {
inline constexpr const char* purchased = "_purchased";
inline constexpr const char* level = "_level";
inline constexpr const char* unhidden = "_unhidden";
inline constexpr const char* unlocked = "_unlocked";
inline constexpr const char* progress = "_progress";
inline constexpr const char* reached = "_reached";
inline constexpr const char* claimed = "_claimed";
}  // namespace Suffix
// The sandbox store: confirmed purchases not yet granted ("id:product|..."), the last transaction number.
inline constexpr const char* StorePending = "StorePending";
inline constexpr const char* StoreTransactionSeq = "StoreTransactionSeq";
// The end moment of the starter offer's timer (its run-out writes Starter_timeout).
inline constexpr const char* StarterOfferEnd = "StarterOfferEnd";
}  // namespace PrefKeys
