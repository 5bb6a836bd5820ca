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
    // One pip of the counter: a video watched shows its filled mark.
    struct Segment {
        GameObject* segment = nullptr;
        GameObject* filled = nullptr;
    };
    // What the scene builder made of the casket; the wheel it opens is the wheel's builder's to give.
    struct Parts {
        std::vector<Segment> progressCounter;
        Animation* description = nullptr;
        GameObject* readyMark = nullptr;
        GameObject* readyBadge = nullptr;
    };
    void Bind(const Parts& parts);

    std::vector<Ref<GameObject>> progressCounter;  // the segments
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

private:
    std::vector<Ref<GameObject>> filledMarks_;  // by segment
};
