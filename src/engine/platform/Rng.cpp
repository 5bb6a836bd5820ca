/*
 * Expands a 64-bit seed into four 32-bit state words and steps them to make numbers. The ranges,
 * the unit value and the disc sampler all draw through NextUInt, so the order of calls decides
 * what later calls return. The state must not become all zero, and both ways of setting it guard
 * against that.
 */
#include "engine/platform/Rng.h"

#include <cmath>
#include <random>

namespace {
constexpr uint32_t RotateLeft(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Moves x on by a fixed step and returns a scrambled copy, so two calls on one variable give two
// different words.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

Rng::Rng() {
    std::random_device entropy;
    InitState((uint64_t{entropy()} << 32) | entropy());
}

Rng::Rng(uint64_t seed) { InitState(seed); }

void Rng::InitState(uint64_t seed) {
    uint64_t mix = seed;
    uint64_t a = SplitMix64(mix), b = SplitMix64(mix);
    state = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
             static_cast<uint32_t>(b >> 32)};
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

void Rng::SetState(const State& saved) {
    state = saved;
    // An all-zero state would only ever produce zeros.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

uint32_t Rng::NextUInt() {
    const uint32_t result = RotateLeft(state[1] * 5, 7) * 9;
    // Saved now because state[1] changes before this value is mixed in.
    const uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 11);
    return result;
}

int Rng::Range(int min, int max) {
    // Nothing is drawn here, so an empty range leaves the sequence where it was.
    if (max <= min) return min;
    // Lemire's multiply-and-reject: unbiased without a division in the common case.
    const uint32_t span = static_cast<uint32_t>(int64_t{max} - min);
    // The high 32 bits are the candidate, 0 to span - 1. With span 6, a draw of 0x40000000 gives
    // 1.5 * 2^32, so the candidate is 1.
    uint64_t product = uint64_t{NextUInt()} * span;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span) {
        // This is 2^32 mod span, 4 for a span of 6. Redrawing low words below it leaves each
        // result equally many draws.
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = uint64_t{NextUInt()} * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(int64_t{min} + static_cast<int64_t>(product >> 32));
}

float Rng::Value() {
    // 24 random bits over 2^24 - 1 steps: exact in a float, and 1 is reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Rng::Range(float min, float max) { return std::lerp(min, max, Value()); }

// Draws from the enclosing square until a point falls in the disc, so the number of steps used
// varies.
Vector2 Rng::InsideUnitCircle() {
    while (true) {
        Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}
