#pragma once
#include "engine/core/Event.h"
#include "engine/core/ResetOnEngineReset.h"

// The level notifications of the publisher SDK. Each is recorded for the SDK and raised to the
// ad facade, which listens when it is present.
class PublisherSdk {
public:
    static void NotifyLevelStart(int level);
    static void NotifyLevelCompleted(int level, bool success);

    static inline Event<int> OnLevelStart;
    static inline Event<int, bool> OnLevelCompleted;

private:
    static inline const ResetOnEngineReset resets_{OnLevelStart, OnLevelCompleted};
};
