#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsTypes.h"
#include "analytics/BonusType.h"
#include "engine/core/ResetOnEngineReset.h"

// What a premium pack report needs to know of the pack (filled from the shop's pack asset).
struct IapReport {
    std::string itemName;
    std::string productId;
    double costUSD = 0;
    double localPrice = 0;
    std::string currencyCode;
    bool consumable = true;
    int gemsContent = 0;
    int coinsContent = 0;
    bool test = false;  // a sandbox purchase: no money changed hands
};

// The one gateway through which the game reports what the player does. Each operation fans out to
// the event, progression and product analytics services as the catalogue says.
class AnalyticsManager {
public:
    static inline bool logInConsole = true;

    static void Initialize();
    static void SetProperty(const std::string& key, int value);
    static void SendError(const std::string& error);
    static void SendCustomEvent(const std::string& title, const std::string& addParam, bool useProductAnalytics);
    static void SendLevelProgression(int gameTypeInt, bool isEnd, bool result, int mahjongStage);
    static void SendAdEvent(AdType adType, AdAction adAction, const std::string& placement, float resGained = 0,
                            const char* errorCode = nullptr);
    static void SendAdViewEvent(AdType adType, AdAction adAction, const std::string& placement,
                                const std::string& resType, float resGained, const char* errorCode = nullptr);
    static void SendAdsChest(BonusType resType, float count);
    static void SendMahjongResult(const std::map<BonusType, float>& gained, const std::map<BonusType, float>& spent);
    static void SendMahjongReward(int currencyGained, const std::string& currencyType);
    static void SendDayResult(int coinsGained, bool x3Used);
    static void SendQuestState(const std::string& questName, const std::string& questType, const std::string& eventType,
                               const std::string& reward);
    // `dayPlayed`: the cafe day the dialog belongs to when "Day" has already moved on (the evening
    // visitor); by default the current day.
    static void SendDialogStart(const std::string& clientName, int dialogNumber, int dayPlayed = 0);
    static void SendAchievement(const std::string& achievementContent, const std::string& eventType,
                                const std::string& rewardType, int rewardValue);
    static void SendNewHeart(const std::string& clientName, int heartNum);
    static void SendClientPanelOpen();
    static void SendClientPanelClose(const std::map<std::string, int>& clients, bool isRouletteUsed);
    static void SendRevive(int mahjongStage, bool gemsUsed);
    static void SendBoosterUsage(const std::string& boosterType, int mahjongStage);
    static void SendPurchase(const std::string& itemName, int itemPrice, int currencyRemain,
                             const std::string& currencyType);
    static void SendLevelUp(int newLevel);
    static void SendTutorProgress(const std::string& tutorType, const std::string& tutorState);
    static void SendIAP(const IapReport& item);
    // A premium pack asset of the shop: itemName, productId, costUSD, consumable, inAppContent
    // (inAppType 0 coins, 1 gems; count), GetCost() and GetCurrencyCode().
    template <class Pack>
    static void SendIAP(const Pack& item) {
        IapReport r;
        r.itemName = item.itemName;
        r.productId = item.productId;
        r.costUSD = static_cast<double>(item.costUSD);
        r.localPrice = static_cast<double>(item.GetCost());
        r.currencyCode = item.GetCurrencyCode();
        r.consumable = item.consumable;
        for (const auto& c : item.inAppContent) {
            if (static_cast<int>(c.inAppType) == 0) r.coinsContent += c.count;
            if (static_cast<int>(c.inAppType) == 1) r.gemsContent += c.count;
        }
        SendIAP(r);
    }
    // The install's analytics id (a UUID kept under its own saved key) and a way to start a new one.
    static std::string InstallId();
    static std::string NewInstallId();
    // The privacy switch: while off, no report reaches the outbox, the collector or the log. On by default.
    static void SetRecording(bool on);
    static bool IsRecording();
    // "Delete my data": empties the outbox and the readable log, queues a request for the collector
    // to delete the install's data (sent even while recording is off), and starts a new install id.
    static void DeleteMyData();

    // Keys that describe the install rather than the game's progress (registration, active days,
    // payments, the privacy answer): a wipe of a new player's leftovers keeps them, so the player is registered once.
    static const std::vector<std::string_view>& InstallKeys();
    // True when `param` was sent before (the caller then sends nothing); otherwise marks it sent.
    static bool CheckOnDoubleSend(const std::string& param);
    static void ReportEvent(nlohmann::json parameters, const std::string& eventName, bool flush);

    // Resource names of the tile-match and chest events; empty for BoosterEach.
    static std::string ResourceName(BonusType type);
    static std::string AdEventName(AdType adType, AdAction adAction);

private:
    static inline const ResetOnEngineReset resets_{logInConsole};
};
