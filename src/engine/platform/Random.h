#pragma once
#include "engine/platform/Rng.h"

// The game's one shared generator. Seeded from entropy at start; --seed calls InitState.
class Random {
public:
    static void InitState(uint64_t seed);
    static Rng::State GetState();
    static void SetState(const Rng::State& saved);

    // min <= result < max; min when max <= min.
    static int Range(int min, int max);
    // Between min and max, both included.
    static float Range(float min, float max);
    // 0 to 1, both included.
    static float Value();
    static Vector2 InsideUnitCircle();

    static Rng& Generator();
};
