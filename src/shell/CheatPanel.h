#pragma once
#include "engine/core/Component.h"

// A debugging panel (debug runs only, and the automation driver's `call`): adds coins, gems and
// experience straight to the saved progress.
class CheatPanel : public Component {
    TC_COMPONENT(CheatPanel)
public:
    static void AddCoins(int amount);
    static void AddGems(int amount);
    static void AddExp(int amount);
    // A debug run: --debug, or TILECAFE_DEBUG set to a true value.
    static bool DebugRun();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
};
