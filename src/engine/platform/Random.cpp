/*
 * Forwards its calls to one function-local Rng, built from system entropy on first use, so callers
 * share a single sequence and each draw shifts what the next caller gets.
 */
#include "engine/platform/Random.h"

Rng& Random::Generator() {
    static Rng shared;
    return shared;
}

void Random::InitState(uint64_t seed) { Generator().InitState(seed); }
Rng::State Random::GetState() { return Generator().GetState(); }
void Random::SetState(const Rng::State& saved) { Generator().SetState(saved); }
int Random::Range(int min, int max) { return Generator().Range(min, max); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
float Random::Value() { return Generator().Value(); }
Vector2 Random::InsideUnitCircle() { return Generator().InsideUnitCircle(); }
