#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "goals/AchievementType.h"
#include "shell/PrefKeys.h"

struct MarketItem;
struct Sprite;

// One long-running counted goal, authored as a data asset under "Achievements/". Its progress,
// reached and claimed marks live in PrefStore under its name.
class Achievement {
public:
    std::string achievementName = "Achievement";
    const Sprite* image = nullptr;
    std::string achievementDescription = "This is Achievement";
    int reward = 1000;
    int goal = 1;
    int progress = 0;      // may pass the goal
    int currencyType = 0;  // Currency: 0 coins, 1 gems
    AchievementType achievementType = AchievementType::CoinsGain;
    std::string targetStringParam;
    bool isReached = false;
    bool isClaimed = false;
    std::string claimedS = PrefKeys::Suffix::claimed;
    std::string reachedS = PrefKeys::Suffix::reached;
    std::string progressS = PrefKeys::Suffix::progress;

    // Reads the saved state; a fresh achievement starts from what its type already holds (the
    // wallet's balance, the days played).
    void Initialize();
    void ChangeProgress(int value);
    void ChangeProgress(const MarketItem& item);
    void ChangeProgress();
    void Claim();

    bool ShouldBeAnnounced() const { return isReached && !isClaimed; }
    // What the type already holds before the first count.
    int StartValue() const;
    // The type's name followed by the goal, as the reports name it.
    std::string Identity() const;
    const char* CurrencyName() const;
};

void from_json(const nlohmann::json& j, Achievement& achievement);
