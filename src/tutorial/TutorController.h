#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/core/Routine.h"

class Button;
class GameObject;
class MarketManager;
class ScrollRect;
class TutorItem;
class TutorPointer;

// The market tutorial of the first days: a gift of coins, the first decor item put at the head of
// its list, and the pointing hand leading the player to the market and through the purchase.
class TutorController : public Component {
    TC_COMPONENT(TutorController)
public:
    Ref<ScrollRect> rect;
    std::string tutorName = "TutorMarketComplete";
    int dayToActivate = 2;
    Ref<TutorPointer> tutorPointer;
    // Fixed targets in order: the market button, then a button pressed once the item is bought.
    std::vector<Ref<GameObject>> targetTransforms;
    std::vector<Ref<TutorItem>> targetItems;
    // The market whose first item is pointed at; the one on this object when not set.
    Ref<MarketManager> market;
    // Scene content: what must hold before the pointing starts (the morning screen is up and no
    // other panel covers it). Checked every poll; without one the tutorial starts at once.
    std::function<bool()> readyToStart;

    static constexpr int gift = 65;
    static constexpr const char* firstItem = "Base Table";
    static constexpr float pollTime = 0.2f;
    static constexpr float pointerLife = 4;

    static inline Event<> OnTutorEnd;

    void StartTutor();
    void SetFirstButtonAsTarget();
    void SetFirstButtonAsTarget_();
    bool IsRunning() const { return started_ && !ended_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Routine WaitAndStart();
    Routine AfterMarketOpened();
    Routine AfterSecondPress();
    MarketManager* Market() const;
    Button* ButtonOf(size_t entry) const;
    void SetScrollLocked(bool locked);

    bool started_ = false;
    bool ended_ = false;
    static inline const ResetOnEngineReset resets_{OnTutorEnd};
};
