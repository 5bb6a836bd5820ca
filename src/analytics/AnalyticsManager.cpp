/*
 * Turns moments of the game, such as levels, ads, quests and purchases, into reports for up to
 * three channels. ReportEvent feeds EventAnalytics, Design feeds ProgressionAnalytics, and Product
 * and UserProperty feed ProductAnalytics; a sender picks the channels it needs and shapes the
 * parameters for each. PrefStore holds the state the senders share: the current day, counters,
 * dates, money totals and the marks of reports already sent. Senders of one-time reports ask
 * CheckOnDoubleSend first and return before any channel is touched. Initialize sets up
 * ProductAnalytics, then refreshes the user properties and the daily counters.
 */
#include "analytics/AnalyticsManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "analytics/AnalyticsIdentity.h"
#include "analytics/AnalyticsPrefKeys.h"
#include "analytics/AnalyticsRuntime.h"
#include "analytics/ConsentState.h"
#include "analytics/EventAnalytics.h"
#include "analytics/ProductAnalytics.h"
#include "analytics/ProgressionAnalytics.h"
#include "analytics/PublisherSdk.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"

namespace {
int Day(int defaultValue) { return PrefStore::GetInt(AnalyticsPrefKeys::Day, defaultValue); }
std::string DayText(int defaultValue) { return std::to_string(Day(defaultValue)); }

// The cast to unsigned char is needed because tolower is undefined for negative values, which the
// bytes of non-ASCII text become where char is signed.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void Console(const std::string& line) {
    if (AnalyticsManager::logInConsole && AnalyticsRuntime::recording()) Log::Info("analytics: " + line);
}

void Design(const std::string& id) {
    ProgressionAnalytics::DesignEvent(id);
    Console("design " + id);
}

void Product(const std::string& name, nlohmann::json properties = nlohmann::json::object()) {
    ProductAnalytics::LogEvent(name, std::move(properties));
    Console("product " + name);
}

void UserProperty(const std::string& name, nlohmann::json value) {
    ProductAnalytics::SetUserProperty(name, std::move(value));
}

// A stored calendar date; a text that does not parse (a tampered save) counts as missing.
std::optional<DateTime> StoredDate(const char* key) {
    if (!PrefStore::HasKey(key)) return std::nullopt;
    std::string text = PrefStore::GetString(key);
    auto parsed = Clock::Parse(text);
    if (!parsed) {
        Log::Warning(std::string("analytics: saved date \"") + key + "\" does not parse; treated as missing");
        // Deleting the key makes the missing state last: the next read stops at the HasKey test
        // without a second warning, and the HasKey test on LastPaymentDay in SendIAP sees no
        // earlier payment.
        PrefStore::DeleteKey(key);
        return std::nullopt;
    }
    return parsed->Date();
}

std::string TodayText() { return Clock::FormatSaved(Clock::Now().Date()); }

// The store keeps 32-bit ints, so epoch seconds are saved as decimal text. Earlier versions saved
// an int holding the stamp's low 32 bits; read as unsigned it names the same moment until 2106.
std::optional<int64_t> SavedSeconds(const char* key) {
    auto entry = PrefStore::Find(key);
    if (!entry) return std::nullopt;
    // The step through uint32_t keeps late stamps positive: 2147483648 was stored as -2147483648
    // and reads back as 2147483648. A direct cast to int64_t would keep the minus sign.
    if (entry->kind == PrefStore::Kind::Int) return static_cast<int64_t>(static_cast<uint32_t>(entry->intValue));
    int64_t seconds = 0;
    const std::string& text = entry->stringValue;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be one number: "12ab" parses as 12 but leaves `end` short of the text's
    // end, so it is refused. The empty result lets Initialize fall back on the current time, which
    // gives 0 retention days.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || seconds < 0) {
        Log::WarningOnce(std::string("analytics: saved \"") + key + "\" is not a time stamp; read as now");
        return std::nullopt;
    }
    return seconds;
}

// A booster's stock as the player holds it: a new player holds two of each until the first level
// writes the stock.
int BoosterStock(const char* key) { return PrefStore::GetInt(key, 2); }
}  // namespace

const std::vector<std::string_view>& AnalyticsManager::InstallKeys() {
    // A string_view copies nothing, so each entry must name text that outlives this static list.
    // The first eight are literals, while the code below goes through AnalyticsPrefKeys; renaming
    // a key there does not change it here.
    static const std::vector<std::string_view> keys = {"registration_timestamp",
                                                       "LastLoginDay",
                                                       "LastPaymentDay",
                                                       "active_days_all",
                                                       "active_days_as_payer",
                                                       "active_days_as_non_payer",
                                                       "spent_usd",
                                                       "max_usd",
                                                       AnalyticsIdentity::kInstallIdKey,
                                                       ConsentState::kAnalyticsKey,
                                                       ConsentState::kAdsKey,
                                                       ConsentState::kAgeKey,
                                                       ConsentState::kVersionKey};
    return keys;
}

std::string AnalyticsManager::InstallId() { return AnalyticsRuntime::InstallId(); }
std::string AnalyticsManager::NewInstallId() { return AnalyticsRuntime::NewInstallId(); }
void AnalyticsManager::SetRecording(bool on) { AnalyticsRuntime::SetRecording(on); }
bool AnalyticsManager::IsRecording() { return AnalyticsRuntime::recording(); }
void AnalyticsManager::DeleteMyData() { AnalyticsRuntime::DeleteMyData(); }

// An empty name means there is no single resource to report, and SendAdsChest and
// SendMahjongResult skip such entries. The names become parts of property names, as in
// "Shuffle_spent", so their case matters. The last return covers values outside the enum.
std::string AnalyticsManager::ResourceName(BonusType type) {
    switch (type) {
        case BonusType::CurrencyCoins: return "coins";
        case BonusType::CurrencyGems: return "gems";
        case BonusType::BoosterBoomerang: return "Boomerang";
        case BonusType::BoosterShuffle: return "Shuffle";
        case BonusType::BoosterEraser: return "Eraser";
        case BonusType::BoosterEach: return "";
    }
    return "";
}

// Builds the name from the ad type and the action: RewardedVideo with Clicked gives
// "ad_rewarded_pay", Interstitial with Closed gives "ad_interstitial_close". Another ad type adds
// no middle part, so Show gives "ad_start".
std::string AnalyticsManager::AdEventName(AdType adType, AdAction adAction) {
    std::string name = "ad_";
    if (adType == AdType::RewardedVideo) name += "rewarded_";
    else if (adType == AdType::Interstitial) name += "interstitial_";
    switch (adAction) {
        case AdAction::Clicked: name += "pay"; break;
        case AdAction::Show: name += "start"; break;
        case AdAction::FailedShow: name += "fail"; break;
        case AdAction::RewardReceived: name += "complete"; break;
        case AdAction::Closed: name += "close"; break;
        default: break;
    }
    return name;
}

// Returns true when the report was already sent. The first call for a param returns false and
// saves the mark at once, so a caller must ask only when it goes on to send, and only once per
// report. The mark lives in PrefStore and so holds across runs for as long as the key stays there.
bool AnalyticsManager::CheckOnDoubleSend(const std::string& param) {
    std::string key = param + AnalyticsPrefKeys::sendSuffix;
    if (PrefStore::HasKey(key)) return true;
    PrefStore::SetInt(key, 1);
    return false;
}

void AnalyticsManager::ReportEvent(nlohmann::json parameters, const std::string& eventName, bool flush) {
    EventAnalytics::ReportEvent(eventName, std::move(parameters));
    // The flush comes after the report is handed over, so that the report is already with
    // EventAnalytics when the buffer is asked to go out.
    if (flush) EventAnalytics::SendEventsBuffer();
    Console("event " + eventName);
}

void AnalyticsManager::Initialize() {
    try {
        // ProductAnalytics is set up with its key before the first user property is handed to it.
        ProductAnalytics::Initialize(Settings::GetString("analytics_api_key"));
        // What the player holds now: a run that changes nothing must not report an empty wallet.
        UserProperty("Coins", PrefStore::GetInt(AnalyticsPrefKeys::Coins, 0));
        UserProperty("Gems", PrefStore::GetInt(AnalyticsPrefKeys::Gems, 0));
        UserProperty("Boomerang", BoosterStock("Boomerang"));
        UserProperty("Shuffle", BoosterStock("Shuffle"));
        UserProperty("Eraser", BoosterStock("Eraser"));

        const int64_t n = Clock::UtcNow().UnixSeconds();

        // Saving the stamp makes this block a one-time step: later runs find the key and skip it,
        // so the "registred" event and the starting values are not sent again and the money totals
        // are not put back to 0.
        if (!PrefStore::HasKey(AnalyticsPrefKeys::registration_timestamp)) {
            PrefStore::SetString(AnalyticsPrefKeys::registration_timestamp, std::to_string(n));
            UserProperty("registration_timestamp", n);
            Product("[user] registred", {{"registration_timestamp", n}});
            PrefStore::SetFloat(AnalyticsPrefKeys::spent_usd, 0);
            PrefStore::SetFloat(AnalyticsPrefKeys::max_usd, 0);
            UserProperty("spent_usd", 0.0f);
            UserProperty("max_usd", 0.0f);
            UserProperty("current_player_level", 1);
            UserProperty("payer", false);
            PrefStore::SetInt(AnalyticsPrefKeys::friends_maxed, 0);
            UserProperty("friends_maxed", 0);
        }

        UserProperty("timestamp", n);
        // Whole days since registration; a clock set back before it reads 0.
        const int64_t registered = SavedSeconds(AnalyticsPrefKeys::registration_timestamp).value_or(n);
        // Integer division drops the unfinished day: 200000 seconds after registration gives 2.
        // These are spans of 24 hours, unlike the active days below, which go by calendar date.
        UserProperty("retention_days", std::max<int64_t>(0, n - registered) / 86400);

        DateTime today = Clock::Now().Date();
        bool wentBack = false;
        // Both sides are dates without a time of day. A run at 23:50 and the next at 00:10 are
        // therefore two active days, though only twenty minutes apart, while a second run on the
        // same date leaves the counters alone.
        if (auto lastLogin = StoredDate(AnalyticsPrefKeys::LastLoginDay)) {
            // A clock set back is not a new day, and the day it went back from stays the last one.
            const bool newDay = today > *lastLogin;
            wentBack = today < *lastLogin;
            if (newDay) {
                int all = PrefStore::GetInt(AnalyticsPrefKeys::active_days_all, 0) + 1;
                PrefStore::SetInt(AnalyticsPrefKeys::active_days_all, all);
                UserProperty("active_days_all", all);
            }
            // A readable payment date is what makes the player a payer here. A new day then adds
            // to the payer counter, otherwise to the non-payer counter, never to both.
            if (auto lastPayment = StoredDate(AnalyticsPrefKeys::LastPaymentDay)) {
                // Counts from the start of the payment date: paid on the 3rd, noon on the 5th is
                // two and a half days and gives 2. The max keeps a clock set back before the
                // payment from giving a negative number.
                UserProperty("active_days_after_payment",
                             static_cast<int>(std::max<int64_t>(0, Clock::Now().SecondsSince(*lastPayment)) / 86400));
                if (newDay) {
                    int payer = PrefStore::GetInt(AnalyticsPrefKeys::active_days_as_payer, 0) + 1;
                    PrefStore::SetInt(AnalyticsPrefKeys::active_days_as_payer, payer);
                    UserProperty("active_days_as_payer", payer);
                }
            } else if (newDay) {
                int nonPayer = PrefStore::GetInt(AnalyticsPrefKeys::active_days_as_non_payer, 0) + 1;
                PrefStore::SetInt(AnalyticsPrefKeys::active_days_as_non_payer, nonPayer);
                UserProperty("active_days_as_non_payer", nonPayer);
            }
        } else {
            UserProperty("active_days_all", 1);
        }
        // Keeping the later date stops a clock moved back and forth from earning active days. With
        // the 10th saved, a run on the 8th leaves it in place, and a return to the 10th is not a
        // new day.
        if (!wentBack) PrefStore::SetString(AnalyticsPrefKeys::LastLoginDay, TodayText());
    } catch (const std::exception& e) {
        // Reported, logged, and the game goes on without the remaining steps.
        SendError(e.what());
        Log::Error(std::string("analytics initialisation failed: ") + e.what());
    }
}

void AnalyticsManager::SetProperty(const std::string& key, int value) { UserProperty(key, value); }

void AnalyticsManager::SendError(const std::string& error) { ReportEvent({{"Text", error}}, "Error", true); }

void AnalyticsManager::SendCustomEvent(const std::string& title, const std::string& addParam,
                                       bool useProductAnalytics) {
    // The product path sends the title alone; addParam goes only into the event and the design id
    // below.
    if (useProductAnalytics) {
        Product(title);
        return;
    }
    // The reported day is one behind the saved one: with 5 saved, the text is "4". SendPurchase
    // and SendIAP count the same way.
    nlohmann::json params = {{"day", std::to_string(Day(0) - 1)}};
    if (!addParam.empty()) params["param"] = addParam;
    ReportEvent(std::move(params), title, true);
    Design(title + ":" + addParam);
}

// Reports the start or end of one part of the day's level: game type 0 is the tile-match, any
// other value the cafe. The event and the progression report go out for both, while the product
// event is for the tile-match only. The retry count ties the calls together: losses raise it, a
// cafe win clears it, and the next tile-match start reads it.
void AnalyticsManager::SendLevelProgression(int gameTypeInt, bool isEnd, bool result, int mahjongStage) {
    const std::string t = gameTypeInt == 0 ? "Mahjong" : "Cafe";
    const std::string d = DayText(1);
    const bool mahjong = gameTypeInt == 0;
    nlohmann::json params = {{"game_type", t}, {"day", d}, {"type", isEnd ? "End" : "Start"}};
    // A tile-match start after a loss is a new try of the day's level: each try is reported once.
    const int retries = PrefStore::GetInt(AnalyticsPrefKeys::MahjongRetryCount, 0);
    // The guard names the report to be sent once: on day 3 the first tile-match start is
    // "Mahjong3Start", and after two losses it is "Mahjong3Start2". Without the count, a retry
    // would look like a repeat and be dropped.
    std::string guard = t + d + (isEnd ? "End" : "Start");
    if (mahjong && !isEnd && retries > 0) guard += std::to_string(retries);
    // The order of the two tests matters. CheckOnDoubleSend saves a mark, so it must run only when
    // `result` is true; calls with a false result, losses among them, are neither held back nor
    // marked. A repeat returns here, before the publisher calls and the retry count change.
    if (result && CheckOnDoubleSend(guard)) return;

    std::string productName;
    nlohmann::json productProps;
    if (isEnd) {
        params["result"] = result ? "Win" : "Lose";
        if (mahjong) {
            productName = "[level] ended";
            productProps = {{"level_ID", Day(1)}, {"result", result ? "win" : "lose"}};
        }
        // Wins and losses of the tile-match both say which stage the level ended on.
        if (mahjong) params["stage"] = mahjongStage;
        // A loss in either part tells the publisher and adds a retry, but only a cafe win reports
        // the level as completed, since the cafe closes the day. Two tile-match losses, a
        // tile-match win and a cafe win leave the count at 1, 2, 2 and 0.
        if (!result) {
            PublisherSdk::NotifyLevelCompleted(Day(1), false);
            PrefStore::SetInt(AnalyticsPrefKeys::MahjongRetryCount,
                              PrefStore::GetInt(AnalyticsPrefKeys::MahjongRetryCount, 0) + 1);
        } else if (!mahjong) {
            PublisherSdk::NotifyLevelCompleted(Day(1), true);
            PrefStore::SetInt(AnalyticsPrefKeys::MahjongRetryCount, 0);
        }
    } else if (mahjong) {
        productName = "[level] started";
        // `retries` is the number of losses before this start, so the first try reports 0 and the
        // one after a single loss reports 1.
        productProps = {{"level_ID", Day(1)}, {"try_total_count", retries}};
        PublisherSdk::NotifyLevelStart(Day(1));
    }

    ReportEvent(std::move(params), "Level_progression", true);
    // The name stays empty for the cafe part, which is how that part skips the product event.
    if (!productName.empty()) Product(productName, std::move(productProps));
    UserProperty("last_completed_level", d + "_" + t);
    UserProperty("current_day", d);

    ProgressionStatus status = !isEnd   ? ProgressionStatus::Start
                               : result ? ProgressionStatus::Complete
                                        : ProgressionStatus::Fail;
    // An unset score differs from a score of 0: a stage of 0 or below passes no score at all.
    std::optional<int> score;
    if (mahjongStage > 0) score = mahjongStage;
    ProgressionAnalytics::ProgressionEvent(status, t, d, score);
}

// The unnamed parameters are accepted but not used, so the amount a caller passes does not reach
// either report.
void AnalyticsManager::SendAdEvent(AdType adType, AdAction adAction, const std::string& placement, float, const char*) {
    ReportEvent({{"placement", placement}}, AdEventName(adType, adAction), true);
    ProgressionAnalytics::AdEvent(adAction, adType, "unknown", placement);
}

void AnalyticsManager::SendAdViewEvent(AdType adType, AdAction adAction, const std::string& placement,
                                       const std::string& resType, float resGained, const char*) {
    // Only two actions have a product event: Show becomes "ad_view_clicked" and Closed becomes
    // "ad_view_success". The rest leave without a report, so a caller may pass on every action.
    if (adAction != AdAction::Show && adAction != AdAction::Closed) return;
    nlohmann::json props = {{"placement", placement},
                            {"type", adType == AdType::RewardedVideo ? "rewarded" : "prelevel"}};
    if (adAction == AdAction::Show) {
        Product("[ads] ad_view_clicked", std::move(props));
        return;
    }
    // The gain is added only for a closed ad, under a name made from the resource: "coins" with 20
    // gives "coins_recieved": 20. The spelling "recieved" is part of the property names throughout
    // these reports; changing it in one place would split the figures over two names.
    if (resGained > 0) props[resType + "_recieved"] = resGained;
    Product("[ads] ad_view_success", std::move(props));
}

void AnalyticsManager::SendAdsChest(BonusType resType, float count) {
    std::string name = ResourceName(resType);
    if (name.empty()) return;
    Product("[ads] chest_recieved", {{name + "_recieved", count}});
}

void AnalyticsManager::SendMahjongResult(const std::map<BonusType, float>& gained,
                                         const std::map<BonusType, float>& spent) {
    // Starting from empty objects rather than null keeps "res_spent" an object even when nothing
    // was spent. With 50 coins gained and one Shuffle spent, the event carries coins_recieved 50,
    // Shuffle_spent 1 and res_spent with Shuffle 1.
    nlohmann::json props = nlohmann::json::object();
    nlohmann::json spentMap = nlohmann::json::object();
    for (const auto& [type, amount] : gained)
        if (auto name = ResourceName(type); !name.empty()) props[name + "_recieved"] = amount;
    for (const auto& [type, amount] : spent) {
        if (auto name = ResourceName(type); !name.empty()) {
            props[name + "_spent"] = amount;
            spentMap[name] = amount;
        }
    }
    props["level_id"] = Day(1);
    props["res_spent"] = std::move(spentMap);
    Product("[progress] mahjong_result", std::move(props));
}

void AnalyticsManager::SendMahjongReward(int currencyGained, const std::string& currencyType) {
    // This event does not ask for a flush, unlike the other events here, so it waits in the buffer
    // until something else sends it.
    ReportEvent({{"day", DayText(0)}, {"gained", currencyGained}, {"reward_type", currencyType}}, "Mahjong_reward",
                false);
    Design("Mahjong reward:Day " + DayText(0) + ":Gained " + std::to_string(currencyGained) + " " + currencyType);
}

void AnalyticsManager::SendDayResult(int coinsGained, bool x3Used) {
    Product("[progress] day_result", {{"coins_recieved", coinsGained}, {"x3_used", x3Used}, {"day", Day(1)}});
}

void AnalyticsManager::SendQuestState(const std::string& questName, const std::string& questType,
                                      const std::string& eventType, const std::string& reward) {
    // The day is not part of the guard, so each pairing of quest and event type is reported once
    // and not once a day.
    if (CheckOnDoubleSend(eventType + questName + questType)) return;
    ReportEvent({{"day", DayText(1)}, {"quest_source", questName}, {"quest_type", questType}}, "Quest_" + eventType,
                true);
    Design(questName + " " + eventType);
    // A finish goes to the event and design channels only; the product event is for the other
    // types.
    if (eventType == "finish") return;
    nlohmann::json props = {{"quest_id", DayText(1)}};
    // The type is the text before the first colon: "coins:50" gives "coins". Without a colon, find
    // returns npos and substr takes the whole text. The comparison ignores case, but the property
    // name keeps the case of the reward text.
    std::string rewardType = reward.substr(0, reward.find(':'));
    std::string lower = Lower(rewardType);
    if (lower == "coins" || lower == "gems") props[rewardType + "_recieved"] = reward;
    Product("[quest] " + eventType, std::move(props));
}

void AnalyticsManager::SendDialogStart(const std::string& clientName, int dialogNumber, int dayPlayed) {
    if (CheckOnDoubleSend(clientName + "_" + std::to_string(dialogNumber))) return;
    // A day of 0 or below means the caller has none to give, and the saved day is used. The guard
    // above leaves the day out, so a dialog replayed on a later day is not reported again.
    const std::string day = dayPlayed > 0 ? std::to_string(dayPlayed) : DayText(1);
    ReportEvent({{"day", day}, {"client", clientName}, {"dialog_number", dialogNumber}}, "Dialog_Start", true);
    Design(clientName + " " + std::to_string(dialogNumber));
    Product("[progress] dialog", {{"townsfolk_id", clientName}, {"dialog_id", dialogNumber}});
}

void AnalyticsManager::SendAchievement(const std::string& achievementContent, const std::string& eventType,
                                       const std::string& rewardType, int rewardValue) {
    if (CheckOnDoubleSend(achievementContent + eventType)) return;
    ReportEvent({{"day", DayText(1)}, {"achievement", achievementContent}}, "Achievement_" + eventType, true);
    Design(DayText(1) + " " + achievementContent + " " + eventType);
    // Only a claim has a reward to show. The type is lowered for the property name, so "Gems" with
    // 5 gives "gems_recieved": 5.
    if (eventType == "claim")
        Product("[achievement] completed",
                {{"achievement_id", achievementContent}, {Lower(rewardType) + "_recieved", rewardValue}});
}

void AnalyticsManager::SendNewHeart(const std::string& clientName, int heartNum) {
    // This guard also protects the counter below: without it, a repeated call for the third heart
    // would count the same client twice in friends_maxed.
    if (CheckOnDoubleSend(clientName + std::to_string(heartNum))) return;
    ReportEvent({{"day", DayText(1)}, {"clientName", clientName}, {"heartNum", heartNum}}, "Client_New_Heart", true);
    Design(DayText(1) + " " + clientName + " heart " + std::to_string(heartNum));
    // The test is for exactly 3, the heart at which a client counts as maxed, so a call for any
    // other number leaves the counter as it is.
    if (heartNum == 3) {
        int maxed = PrefStore::GetInt(AnalyticsPrefKeys::friends_maxed, 0) + 1;
        PrefStore::SetInt(AnalyticsPrefKeys::friends_maxed, maxed);
        UserProperty("friends_maxed", maxed);
    }
}

void AnalyticsManager::SendClientPanelOpen() {
    ReportEvent({{"day", DayText(1)}}, "Client_Panel_Open", true);
    Design(DayText(1) + " " + "Client_Panel_Open");
    Product("[window] townsfolk_list_opened");
}

void AnalyticsManager::SendClientPanelClose(const std::map<std::string, int>& clients, bool isRouletteUsed) {
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [name, affection] : clients) map[name] = affection;
    Product("[townsfolk] after_level_result", {{"clients", std::move(map)}, {"Ad_Roulett_Used", isRouletteUsed}});
}

void AnalyticsManager::SendRevive(int mahjongStage, bool gemsUsed) {
    const char* type = gemsUsed ? "gems_paid_revive" : "free_revive";
    ReportEvent({{"day", DayText(0)}, {"type", type}, {"stage", mahjongStage}}, "Revive", true);
    Design(type);
    // The price is written here and not passed in, so a new price for a revive has to be entered
    // here as well, in both fields. A free revive sends no product event.
    if (gemsUsed) Product("[level] retry_bought", {{"price_gems", 10}, {"gems_spent", 10}, {"level_ID", Day(0)}});
}

void AnalyticsManager::SendBoosterUsage(const std::string& boosterType, int mahjongStage) {
    ReportEvent({{"day", DayText(0)}, {"stage", mahjongStage}, {"type", boosterType}}, "Booster_used", true);
    Design(boosterType + " used:Day " + DayText(0) + ":Stage " + std::to_string(mahjongStage));
    // The booster's name is also the key of its stock. The value is read at this moment, so a
    // caller that wants the remaining stock reported must save it before this call.
    UserProperty(boosterType, PrefStore::GetInt(boosterType, 0));
}

void AnalyticsManager::SendPurchase(const std::string& itemName, int itemPrice, int currencyRemain,
                                    const std::string& currencyType) {
    std::string day = std::to_string(Day(0) - 1);
    ReportEvent({{"day", day},
                 {"item", itemName},
                 {"currency_type", currencyType},
                 {"price", itemPrice},
                 {"remain_currency", currencyRemain}},
                "Item_purchased", true);
    Design(itemName + " purchased:Day " + day + ":Remain currency " + std::to_string(currencyRemain));
    // Any currency other than coins counts as gems. A price of 30 in "Coins" gives price_coins 30,
    // price_gems 0 and coins_spent 30.
    bool coins = Lower(currencyType) == "coins";
    Product("[shop] item bought", {{"price_coins", coins ? itemPrice : 0},
                                   {"price_gems", coins ? 0 : itemPrice},
                                   {"item_id", itemName},
                                   {"day", Day(0) - 1},
                                   {Lower(currencyType) + "_spent", itemPrice}});
}

void AnalyticsManager::SendLevelUp(int newLevel) {
    ReportEvent({{"day", DayText(0)}, {"level_gained", newLevel}}, "LevelUp", true);
    Design("Level " + std::to_string(newLevel) + " gained:Day " + DayText(0));
    UserProperty("current_player_level", newLevel);
}

void AnalyticsManager::SendTutorProgress(const std::string& tutorType, const std::string& tutorState) {
    // Each step of a tutorial is reported once: the guard joins type and state, so a new state of
    // the same tutorial still passes.
    if (CheckOnDoubleSend(tutorType + tutorState)) return;
    ReportEvent({{"tutor_type", tutorType}, {"tutor_state", tutorState}}, "tutor_progress", true);
    Design(tutorType + ":" + tutorState);
    Product("[tutorial] step_completed", {{"step_completed", tutorType + "_" + tutorState}});
}

// Reports a real-money purchase to all channels and updates the saved totals. The event channel
// and the business event get the local price with its currency, while the totals and
// ProductAnalytics::LogRevenue go by the cost in USD. There is no double-send guard, so each call
// adds to the totals and must stand for one purchase.
void AnalyticsManager::SendIAP(const IapReport& item) {
    nlohmann::json params = {{"day", std::to_string(Day(0) - 1)}, {"item", item.itemName}};
    // The key is present only for a test purchase; its absence means an ordinary one.
    if (item.test) params["test"] = true;
    ReportEvent(std::move(params), "IAP_purchased", true);
    EventAnalytics::ReportRevenue(item.localPrice, item.currencyCode);
    EventAnalytics::SendEventsBuffer();
    float spent = PrefStore::GetFloat(AnalyticsPrefKeys::spent_usd, 0) + static_cast<float>(item.costUSD);
    PrefStore::SetFloat(AnalyticsPrefKeys::spent_usd, spent);
    UserProperty("spent_usd", spent);
    UserProperty("payer", true);
    UserProperty("currency", item.currencyCode);
    // This test has to come before the next line, which creates the key. After it, every purchase
    // would look like a repeated one and the first would not send its 0.
    if (!PrefStore::HasKey(AnalyticsPrefKeys::LastPaymentDay)) UserProperty("active_days_after_payment", 0);
    PrefStore::SetString(AnalyticsPrefKeys::LastPaymentDay, TodayText());
    UserProperty("active_days_as_non_payer", 0);
    // The saved maximum moves only upwards: after purchases of 5, 2 and 10 dollars it is 5, 5 and
    // 10, and the property is sent for the first and the third.
    if (item.costUSD > PrefStore::GetFloat(AnalyticsPrefKeys::max_usd, 0)) {
        PrefStore::SetFloat(AnalyticsPrefKeys::max_usd, static_cast<float>(item.costUSD));
        UserProperty("max_usd", static_cast<float>(item.costUSD));
    }
    // The amount goes out as a whole number of hundredths. Rounding matters because a price such
    // as 19.99 may have no exact binary form, and cutting off the fraction could turn 1999 into
    // 1998.
    ProgressionAnalytics::BusinessEvent(item.currencyCode, static_cast<int>(std::lround(item.localPrice * 100)),
                                        item.consumable ? "Consumable" : "NonConsumable", item.itemName, "IAP_SHOP");
    nlohmann::json props = {{"offer_id", item.itemName},
                            {"price_usd_currency", item.costUSD},
                            {"price_local_currency", item.localPrice}};
    // Contents are listed only when the item holds them, so a pack without gems has no
    // gems_recieved rather than a 0.
    if (item.gemsContent > 0) props["gems_recieved"] = item.gemsContent;
    if (item.coinsContent > 0) props["coins_recieved"] = item.coinsContent;
    Product("[user] purchase", std::move(props));
    // The revenue record uses the product id, whereas the reports above name the item by itemName;
    // the quantity is fixed at 1.
    ProductAnalytics::LogRevenue(item.productId, 1, item.costUSD);
}
