/*
 * Shows a reward slot's state through two optional objects, of which SetState leaves at most one
 * on.
 */
#include "goals/DailyRewardContainer.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "shell/Bonus.h"

void DailyRewardContainer::SetState(State state) {
    state_ = state;
    if (GameObject* light = bgLight.get()) light->SetActive(state == State::Current);
    if (GameObject* tick = claimedIcon.get()) tick->SetActive(state == State::Claimed);
}

void DailyRewardContainer::Inspect(nlohmann::json& out) const {
    // Indexed by the enum's value, so the order must follow State: Claimed is 2 and reads
    // "claimed".
    static const char* names[] = {"waiting", "current", "claimed"};
    out["state"] = names[static_cast<int>(state_)];
    out["bonus"] = bonus ? nlohmann::json(bonus->bonusName) : nlohmann::json(nullptr);
    out["bonusValue"] = bonus ? bonus->Amount() : 0;
}
