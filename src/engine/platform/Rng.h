#pragma once
#include "engine/core/Math.h"

#include <array>
#include <cstdint>

// A seedable generator (xoshiro128**) with the engine's usual ranges. The same seed gives the same
// sequence on every machine and library version: replays and seeded tests depend on it.
class Rng {
public:
    using State = std::array<uint32_t, 4>;

    Rng();  // seeded from the system's entropy
    explicit Rng(uint64_t seed);

    void InitState(uint64_t seed);
    State GetState() const { return state; }
    void SetState(const State& saved);

    uint32_t NextUInt();
    // min <= result < max; min when max <= min.
    int Range(int min, int max);
    // Between min and max, both included.
    float Range(float min, float max);
    // 0 to 1, both included.
    float Value();
    // A uniform point in the disc of radius 1.
    Vector2 InsideUnitCircle();

private:
    State state{};
};
