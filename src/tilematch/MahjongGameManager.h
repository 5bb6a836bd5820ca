#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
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
class Image;
class ParticleSystem;
class SpriteRenderer;
class Text;

// Runs one tile-match level of one to three stages: slides the panels in, starts each stage,
// colours the stage markers, and ends in the end panel (with the level's rewards) or a loss.
class MahjongGameManager : public Component {
    TC_COMPONENT(MahjongGameManager)
public:
    // How far (world units) a wallet of the end panel drops before its coins arrive.
    static constexpr float kWalletDrop = 0.3f;

    // One slot of the end panel's reward grid: its background, the reward's icon and its amount.
    struct RewardSlot {
        GameObject* slot = nullptr;
        Image* icon = nullptr;
        Text* amount = nullptr;
    };
    // A row of the grid; its layout is switched off before its slots show.
    struct RewardRow {
        GameObject* row = nullptr;
        std::vector<RewardSlot> slots;
    };
    // The scene's pieces the level runs. The reward grid, its rows and the landing place may be left
    // out (the tutorial's stand-in end panel has none): the rewards are then granted without a show.
    struct Parts {
        BonusManager* bonusManager = nullptr;
        SpriteRenderer* unbluredBG = nullptr;
        GameObject* topPanel = nullptr;
        GameObject* bottomPanel = nullptr;
        FieldController* fieldController = nullptr;
        GameObject* failPanel = nullptr;
        GameObject* endPanel = nullptr;
        GameObject* rewardGrid = nullptr;
        std::vector<RewardRow> rewardRows;
        GameObject* backpackPlace = nullptr;  // where the backpack lands on the end panel
        GameObject* realBackPack = nullptr;
        GameObject* backpackSlots = nullptr;  // over the backpack while the rewards drop in; they land under it
        GameObject* backpackShine = nullptr;
        GameObject* levelCounter = nullptr;
        std::vector<GameObject*> stageMarkers;  // the counter's markers, the first stage's first
        std::vector<Button*> toCafeButtons;
        ParticleSystem* particlesTemplate = nullptr;
        GameObject* walletGems = nullptr;
        GameObject* walletCoins = nullptr;
    };
    // Takes the pieces from the scene builder, before Awake.
    void Bind(const Parts& parts);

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
    // Asked when the player leaves a won level (the rate prompt): true when it shows, and then it
    // calls back to carry on to the cafe once answered.
    std::function<bool(std::function<void()>)> beforeLeaving;

    void StartGame(bool boosters);
    void EndGame(bool state);
    void Revive();
    // A to-cafe button: after a won level the scene's question comes first, alone on the screen.
    void LeaveToCafe();
    int GetCurrentStage() const { return startGamesCount - gamesCount; }

    // The stage count for a save: 1 to day 4, 2 to day 14, 3 from day 15; always 3 before the
    // booster tutorial is over.
    static int StageCount(bool tutorComplete, bool boosterTutorComplete, int day);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    struct SlotRefs {
        Ref<GameObject> slot;
        Ref<Image> icon;
        Ref<Text> amount;
    };
    struct RowRefs {
        Ref<GameObject> row;
        std::vector<SlotRefs> slots;
    };
    Ref<GameObject> rewardGrid;
    std::vector<RowRefs> rewardRows;
    Ref<GameObject> backpackPlace;
    Ref<GameObject> backpackSlots;
    Ref<GameObject> backpackShine;
    std::vector<Ref<GameObject>> stageMarkers;

    Routine StartingSequence();
    Routine EndingSequence(bool state);
    Routine RewardPresentation();
    // The rewards the combo meter collected in this level, in order of winning.
    std::vector<const Bonus*> GainedRewards() const;
    void SlidePanel(GameObject* panel, float units, float seconds);
    // Counts a wallet's text up from one balance to another.
    Routine CountUp(Ref<GameObject> wallet, int from, int to);

    Connection onGameEnded_;  // while a stage of the level plays
    static inline const ResetOnEngineReset resets_{gamesCount, OnLevelWon};
};
