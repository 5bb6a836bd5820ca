#pragma once
#include <map>
#include <vector>

#include "analytics/BonusType.h"
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Bonus;
class GameObject;
class Image;
class Slider;

// The combo meter of a level: every cleared triple fills it by a quarter; a full meter sends
// the reward beside it into the backpack. The backpack is granted only when the level is won.
// Also counts what the level spent (boosters, gems) for the level report.
class BonusManager : public Component {
    TC_COMPONENT(BonusManager)
public:
    Ref<Slider> progressBar;
    Ref<GameObject> rewardImageTransform;
    Ref<Image> rewardImage;
    Ref<GameObject> rewardBackpack;
    bool incrementing = false;
    std::vector<const Bonus*> bonuses;  // still to win, next first; shuffled on creation
    std::vector<const Bonus*> bonusesGained;
    float progressPerCombo = 0.25f;
    std::map<BonusType, float> gainedRes;
    std::map<BonusType, float> spentRes;

    void StartGame();
    void ReviveGame();
    void EndGame();
    void ClaimReward();
    static void Shuffle(std::vector<const Bonus*>& list);

    void ProgressUpdate();
    void SpendBoomerang(Vector3, Vector3) { spentRes[BonusType::BoosterBoomerang] += 1; }
    void SpendShuffle() { spentRes[BonusType::BoosterShuffle] += 1; }
    void SpendEraser(Vector3, Vector3) { spentRes[BonusType::BoosterEraser] += 1; }
    void SpendGems(bool gemsUsed);

    // The reward beside the meter: the next one to win (the won ones again once all are won).
    const Bonus* NextReward() const;
    // Fills waiting behind the one that runs.
    int PendingFills() const { return pendingFills_; }
    float Value() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    void Subscribe();
    void ShowNextReward();
    void SetValue(float value);
    Routine Fills();
    Routine MoveMeter(float to);
    Routine WinReward();

    // Once every reward is won the meter cycles through the won ones.
    bool cycling_ = false;
    int pendingFills_ = 0;
    bool filling_ = false;
    std::vector<Connection> gameConnections_;  // from a stage's start or continue to its end
};
