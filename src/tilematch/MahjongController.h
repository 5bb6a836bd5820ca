#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/core/Routine.h"

class BonusManager;
class BoosterController;
class DeckContainer;
class Tile;

// The grid of the current stage: the top tile of every cell (the stacks below hang off the
// tiles). Applies the cover rule, sends taps to the tray, decides win and loss, shows hints.
// Sits on the field object; the field's children are the stage's tiles.
class MahjongController : public Component {
    TC_COMPONENT(MahjongController)
public:
    static constexpr int kRows = 8;

    std::vector<std::vector<Ref<Tile>>> tiles;
    Ref<DeckContainer> deckContainer;
    Ref<BonusManager> bonusManager;
    Ref<BoosterController> boosterController;
    int _sizeRow = 9;
    int helpTimer = 0;
    int maxHelpTimer = 10;
    // Tiles dealt onto the field this stage (the tray's `cleared` counts those gone in triples).
    int dealt = 0;
    static inline Event<bool> OnGameEnded;
    static inline bool gameActive = false;

    void InitField(int sizeRow);
    void AddTile(Tile* tile, int i, int j, int sort);
    void StartGame();
    void ReviveGame();
    void EndGame(bool state);
    void CheckGameFinish();
    void DebugWin();

    // The cover rule over every cell's top tile.
    void ApplyCoverRule();
    Tile* TopTile(int i, int j) const;
    // Hint pulses started so far (each pulses three tiles twice).
    int HintsShown() const { return hintsShown_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void OnTileSelected(int i, int j);
    void OnErasedTileSelected(Tile* tile);
    void OnTileReturning(Tile* tile);
    void OnTileErase(Tile* tile) {}
    void StartHint();
    Routine HintSequence();
    int LiveChildCount() const;

    RoutineId hint_;
    int hintsShown_ = 0;
    std::vector<Connection> gameConnections_;  // from a stage's start or continue to its end
    static inline const ResetOnEngineReset resets_{OnGameEnded, gameActive};
};
