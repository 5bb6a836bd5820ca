#pragma once
#include "scenes/CafeSceneBuilder.h"

class TutorPointer;
class Transform;

// The tutorials' pointing hand with its input blocker, and the market tutorial of the first days.
class TutorUiBuilder {
public:
    // A hand over `canvas` (a ring on the target, the finger tapping from above) and, below it on the
    // same canvas, the full-screen blocker that catches taps while the hand moves.
    static TutorPointer* Pointer(Transform& canvas);
    // The market tutorial on the morning screen of the cafe built as `cafe`.
    static void MarketTutorial(const CafeSceneBuilder::Parts& cafe);
};
