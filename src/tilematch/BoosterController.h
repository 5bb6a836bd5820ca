#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

// The boosters' game-wide events, through which the tray and the field builder carry out the
// Boomerang, Shuffle and Eraser. The buttons, stocks, cooldowns, effects and the booster tutorial
// land with the boosters themselves; until then the stage hooks do nothing.
class BoosterController : public Component {
    TC_COMPONENT(BoosterController)
public:
    static inline Event<> OnBoomerangRequested;
    static inline Event<> OnShuffleRequested;
    static inline Event<> OnEraserRequested;
    static inline Event<Vector3, Vector3> OnBoomerangActive;
    static inline Event<> OnShuffleActive;
    static inline Event<Vector3, Vector3> OnEraserActive;
    static inline Event<> OnBoomerang;
    static inline Event<> OnShuffle;
    static inline Event<> OnEraser;
    static inline Event<> OnBoosterEnd;
    static inline Event<> OnBoomerangDenied;
    static inline Event<> OnShuffleDenied;
    static inline Event<> OnEraserDenied;

    void StartGame() {}
    void ReviveGame() {}
    void EndGame(bool state) {}
};
