#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "tilematch/Vector2Int.h"

class GameObject;
class ParticleSystem;
class Tile;

// The tray of slots. Equal faces sit side by side and three in a row clear.
// Tray tiles stay children of the field, always its first children.
class DeckContainer : public Component {
    TC_COMPONENT(DeckContainer)
public:
    // What the scene builder made of the tray.
    struct Parts {
        std::vector<GameObject*> slots;  // left to right
    };
    void Bind(const Parts& parts);

    float moveDuration = 0.25f;
    Ref<ParticleSystem> destroyFX;  // template, copied where a cleared tile vanishes
    int emptySpaces = 0;
    std::vector<Vector2Int> tilePositions;  // x = face in the slot (0 empty), y = slot index
    std::vector<Ref<Tile>> tiles;
    std::vector<std::vector<Ref<Tile>>> tilesErase;  // entry 0 of a stack is its top
    float waitTransitionEnd = 0;
    int cleared = 0;  // tiles gone in triples this stage
    static inline bool paused = false;

    static inline Event<int> OnCombo;
    static inline Event<> OnComboCheckEnded;
    static inline Event<> OnDeckFull;
    static inline Event<Tile*> OnTileReturning;
    static inline Event<Tile*> OnTileErase;

    void StartGame();
    void ReviveGame();
    void EndGame(bool state);
    bool AddToRow(Tile* tile);
    void RemoveFromRow();
    void Erase();
    void ReadTiles();
    const std::vector<Vector2Int>& GetPositions() const { return tilePositions; }
    // The pause switch of the settings panel and the shop panel.
    void SetPaused(bool state) { paused = state; }

    int SlotCount() const;
    std::vector<int> SlotValues() const;
    void Inspect(nlohmann::json& out) const override;

private:
    void Subscribe();
    Vector3 SlotPosition(int slot) const;
    void FlyTo(Tile& tile, int slot);
    void RemoveCleared(Tile& tile);
    Routine CombinationCheck();
    Routine ReturnFlight(Ref<Tile> tile);
    Routine EraseTiles();
    // A full tray of the tutorial is being emptied: the checks of the tiles that filled it all see
    // it full, and only one of them frees it.
    bool freeingFullTray_ = false;
    std::vector<Connection> gameConnections_;  // from a stage's start or continue to its end
    std::vector<Ref<GameObject>> slots_;
    static inline const ResetOnEngineReset resets_{paused,     OnCombo,         OnComboCheckEnded,
                                                   OnDeckFull, OnTileReturning, OnTileErase};
};
