#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Bonus;
class GameObject;

// One slot of the daily rewards row: current (lit), claimed (ticked) or waiting.
class DailyRewardContainer : public Component {
    TC_COMPONENT(DailyRewardContainer)
public:
    enum class State { Waiting, Current, Claimed };

    Ref<GameObject> bgLight;
    Ref<GameObject> claimedIcon;
    const Bonus* bonus = nullptr;

    void SetState(State state);
    State state() const { return state_; }

    void Inspect(nlohmann::json& out) const override;

private:
    State state_ = State::Waiting;
};
