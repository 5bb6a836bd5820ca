#pragma once

// The saved keys of the analytics bookkeeping. Analytics sits below the shell, so these live here
// rather than in shell/PrefKeys.h.
namespace AnalyticsPrefKeys {
// Epoch seconds as decimal text (an int in saves of earlier versions).
inline constexpr const char* registration_timestamp = "registration_timestamp";
inline constexpr const char* spent_usd = "spent_usd";
inline constexpr const char* max_usd = "max_usd";
inline constexpr const char* friends_maxed = "friends_maxed";
inline constexpr const char* LastLoginDay = "LastLoginDay";
inline constexpr const char* LastPaymentDay = "LastPaymentDay";
inline constexpr const char* active_days_all = "active_days_all";
inline constexpr const char* active_days_as_payer = "active_days_as_payer";
inline constexpr const char* active_days_as_non_payer = "active_days_as_non_payer";
inline constexpr const char* MahjongRetryCount = "MahjongRetryCount";
// The shell's keys that the reports read: the day counter and the wallet.
inline constexpr const char* Day = "Day";
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Gems = "Gems";
// A send-once guard: the guard's text followed by this.
inline constexpr const char* sendSuffix = "_send";
}  // namespace AnalyticsPrefKeys
