#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

struct MarketItem;
struct Sprite;

// What a quest counts, and from which game-wide event.
enum class QuestType {
    None = 0,
    CoinsGain = 1,
    MealsSold = 2,
    MealsWrongMade = 3,
    OrdersComplete = 4,
    BoostersUsed = 5,
    ItemPurchased = 6,
    MahjongCombo = 7,
    HappyClients = 8,
    SpecificIngredientSold = 9,
};
// What starting (or rejecting) a quest unlocks in the market.
enum class QuestInitAction { None = 0, ItemUnlock = 1, ItemGroupUnlock = 2 };
enum class QuestRewardType {
    Coins = 0,
    Gems = 1,
    ItemGift = 2,
    ItemUnlock = 3,
    ItemUnlockAndGift = 4,
    BoosterGift = 5,
    IngredientCostUp = 6,
    AffectionGainUp = 7,
    MealCostUp = 8,
    TipsUp = 9,
    MoodUp = 10,
};
const char* ToString(QuestType type);
const char* ToString(QuestRewardType type);
const char* ToString(QuestInitAction action);

// One townsperson's quest as shipped in "Quests/<giver>.json"; it counts its own progress into its
// saved keys. The asset lives for the whole run (the content cache keeps it).
class Quest {
public:
    std::string questName = "Quest";
    std::string questGiver = "ChatacterName";
    const Sprite* image = nullptr;
    const Sprite* imageReward = nullptr;
    std::string questDescription = "This is Quest";
    int goal = 0;
    int progress = 0;
    QuestInitAction questInitAction = QuestInitAction::None;
    std::string initParam;
    QuestType questType = QuestType::None;
    std::string targetStringParam;
    QuestRewardType questRewardType = QuestRewardType::Coins;
    std::string rewardStringParam;
    bool unlockTargetOnReject = false;
    bool isReached = false;
    bool isClaimed = false;
    std::string claimedS = "_claimed";
    std::string reachedS = "_reached";
    std::string progressS = "_progress";

    Event<> OnProgressChanged;
    Event<> OnComplete;

    // Reads the saved progress and flags, runs the init action, and raises OnComplete when the goal
    // was reached before.
    void Initialize();
    // Unhides the market items the quest opens.
    void RunInitAction();
    void ChangeProgress(MarketItem* item);
    void ChangeProgress(int value);
    void ChangeProgress();
    void Claim();

    // Counting handlers for the source events (one per event signature).
    void CountCoins(int added) { ChangeProgress(added); }
    void CountCombo(int faceValue) { ChangeProgress(faceValue); }
    void CountTip(int tip) { ChangeProgress(tip); }
    void CountPurchase(MarketItem* item) { ChangeProgress(item); }

    // The shipped catalogue holds "Quests/<name>"; a name read from saved data is looked up here
    // first and never used as a path otherwise. Null (and a logged warning) when it is not shipped.
    static Quest* Find(const std::string& name);

private:
    void Step(int added);
};

void from_json(const nlohmann::json& j, Quest& quest);
