#pragma once
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class PlayerLevelPanel;

// Experience and level of the player: one point per paying client, a level-up when the need of
// the level is met (points above it are dropped).
class PlayerLevel : public Component {
    TC_COMPONENT(PlayerLevel)
public:
    int exp = 0;
    int level = 1;
    int neededExp = 0;
    Ref<PlayerLevelPanel> levelPanel;

    static inline Event<int> OnExpChanged;
    static inline Event<int> NewLevel;

    void ChangeExp(int added);
    void DayFinished();
    void SaveExp();
    // Levels outside 1..kMaxLevel are read as the nearest of the two: below 1 the curve falls to zero
    // and under, past it the need leaves the int range, and either way every point would level up.
    static int GetNeededExp(int level);
    static constexpr int kMaxLevel = 65;
    // The store holds a player's level or experience (even a row of them that cannot be read): the
    // player is initialised, and a lost "Exp" alone does not send them back to level 1.
    static bool IsInitialised();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    void LevelUp();
    Connection onExpChanged_, onLastClientLeft_;  // until the day ends
    static inline const ResetOnEngineReset resets_{OnExpChanged, NewLevel};
};
