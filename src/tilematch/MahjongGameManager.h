#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/core/Routine.h"

class Bonus;
class BonusManager;
class Button;
class FieldController;
class GameObject;
class ParticleSystem;
class SpriteRenderer;

// Runs one tile-match level of one to three stages: slides the panels in, starts each stage,
// colours the stage markers, and ends in the end panel (with the level's rewards) or a loss.
class MahjongGameManager : public Component {
    TC_COMPONENT(MahjongGameManager)
public:
    // How far (world units) a wallet of the end panel drops before its coins arrive.
    static constexpr float kWalletDrop = 0.3f;

    Ref<BonusManager> bonusManager;
    float duration = 0.6f;
    Ref<SpriteRenderer> unbluredBG;
    Ref<GameObject> topPanel;
    Ref<GameObject> bottomPanel;
    Ref<FieldController> fieldController;
    Ref<GameObject> failPanel;
    Ref<GameObject> endPanel;
    Ref<GameObject> realBackPack;
    Color levelColor = Color::Hex("#FFD34D");
    Ref<GameObject> levelCounter;
    std::vector<Ref<Button>> toCafeButtons;
    Ref<ParticleSystem> particlesTemplate;
    Ref<GameObject> walletGems;
    Ref<GameObject> walletCoins;
    static inline int gamesCount = 3;
    // The level was won (its last stage cleared); scene content such as the rate prompt listens.
    static inline Event<> OnLevelWon;
    int startGamesCount = 3;
    bool useBoostersState = true;

    void StartGame(bool boosters);
    void EndGame(bool state);
    void Revive();
    int GetCurrentStage() const { return startGamesCount - gamesCount; }

    // The stage count for a save: 1 to day 4, 2 to day 14, 3 from day 15; always 3 before the
    // booster tutorial is over.
    static int StageCount(bool tutorComplete, bool boosterTutorComplete, int day);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    Routine StartingSequence();
    Routine EndingSequence(bool state);
    Routine RewardPresentation();
    // The rewards the combo meter collected in this level, in order of winning.
    std::vector<const Bonus*> GainedRewards() const;
    void SlidePanel(GameObject* panel, float units, float seconds);
    // Counts a wallet's text up from one balance to another.
    Routine CountUp(Ref<GameObject> wallet, int from, int to);
    static inline const ResetOnEngineReset resets_{gamesCount, OnLevelWon};
};
