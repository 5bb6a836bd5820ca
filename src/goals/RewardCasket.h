#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Animation;
class CasketRoulette;
class GameObject;

// The reward casket: a chest that fills one segment per rewarded video watched; full, a tap opens
// the gift wheel, otherwise it says what it is for.
class RewardCasket : public Component {
    TC_COMPONENT(RewardCasket)
public:
    // The segments; each one's second child is its filled mark.
    std::vector<Ref<GameObject>> progressCounter;
    Ref<Animation> description;
    Ref<CasketRoulette> casketRoulette;
    bool infoShown = false;
    // Shown while the casket is full.
    Ref<GameObject> readyMark;
    Ref<GameObject> readyBadge;

    void Init();
    void CountRewarded();
    void ClickOnCasket();

    int filled() const;
    bool full() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
};
