/*
 * Checks the random generator against fixed reference outputs, for repeatability and at the ends
 * of its ranges. An Rng holds its own state, while Random wraps one shared generator, so tests
 * that use Random seed it first. Statistical checks run from fixed seeds, which keeps their
 * outcome repeatable.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {
// A state whose next output is `bits`: xoshiro128** outputs rotl(s1 * 5, 7) * 9.
Rng::State StateGiving(uint32_t bits) {
    // Undoes the output steps in reverse order: times 9, rotation, times 5. An odd factor has an
    // inverse modulo 2^32: 0x38E38E39 * 9 = 0x200000001, which wraps to 1.
    uint32_t x = bits * 0x38E38E39u;  // times the inverse of 9
    x = (x >> 7) | (x << 25);
    // The leading 1 keeps the state from being all zero when bits is 0; xoshiro cannot leave that
    // state.
    return {1, x * 0xCCCCCCCDu, 0, 0};  // times the inverse of 5
}

TEST(Random, MatchesTheReferenceGeneratorAndItsSeeding) {
    Rng rng;
    rng.SetState({1, 2, 3, 4});
    // The first output by hand: s1 is 2, times 5 is 10, rotated left by 7 gives 1280, times 9
    // gives 11520 = 0x2d00.
    for (uint32_t expected : {0x2d00u, 0x0u, 0x5a7080u, 0x4389d80u, 0x79199d9bu, 0x61963b24u})
        EXPECT_EQ(rng.NextUInt(), expected);

    // Seeds expand through SplitMix64; these values keep seeded replays stable across builds.
    Rng seeded(42);
    Random::InitState(42);
    for (uint32_t expected : {0x69e85a2au, 0xf843fad0u, 0x105185fu, 0x8a1f1ea6u}) {
        EXPECT_EQ(seeded.NextUInt(), expected);
        EXPECT_EQ(Random::Generator().NextUInt(), expected);
    }
}

TEST(Random, SameSeedSameDraws) {
    Random::InitState(7);
    std::vector<float> first;
    for (int n = 0; n < 100; ++n) first.push_back(n % 2 ? Random::Value() : static_cast<float>(Random::Range(0, 1000)));
    // Taken after 100 draws, so restoring it has to give draw 101 again, whatever was drawn since.
    auto saved = Random::GetState();
    float next = Random::Value();

    Random::InitState(7);
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(first[n], n % 2 ? Random::Value() : static_cast<float>(Random::Range(0, 1000)));
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), next);
}

struct IntCase {
    int min, max;
};

TEST(Random, IntegerRangesExcludeTheirMaximum) {
    const IntCase kCases[] = {{0, 3}, {-2, 2}, {5, 6}, {0, 10}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 2, INT_MAX}};
    Rng rng(1);
    for (const IntCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        for (int n = 0; n < 2000; ++n) {
            int value = rng.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(int64_t{c.max} - c.min)) << "every value comes up";
    }
    for (int n = 0; n < 1000; ++n) {
        // The span is 2^32 - 1 here, too large for an int.
        int value = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
    }
    // An empty or reversed range yields its first argument.
    EXPECT_EQ(rng.Range(7, 7), 7);
    EXPECT_EQ(rng.Range(9, 3), 9);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    Rng rng;
    rng.SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(rng.Value(), 1.f);
    // Set again because the draw above advanced the state.
    rng.SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(rng.Range(-2.5f, 7.1f), 7.1f);
    rng.SetState(StateGiving(0));
    EXPECT_EQ(rng.Range(-2.5f, 7.1f), -2.5f);
    rng.SetState(StateGiving(0));
    EXPECT_EQ(rng.Value(), 0.f);

    rng.InitState(3);
    // Both start outside 0.2 to 0.3, so the first draw replaces them.
    float low = 1, high = 0;
    for (int n = 0; n < 20000; ++n) {
        float value = rng.Range(0.2f, 0.3f);
        ASSERT_GE(value, 0.2f);
        ASSERT_LE(value, 0.3f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // The lowest hundredth of the range gets about 200 of the 20000 draws.
    EXPECT_LT(low, 0.201f);
    EXPECT_GT(high, 0.299f);
    EXPECT_EQ(rng.Range(4.f, 4.f), 4.f);
}

TEST(Random, PointsInsideTheUnitCircleFillIt) {
    Rng rng(11);
    // About 950 of 5000 points are expected there; a radius drawn uniformly would give about 500
    // and miss the limit of 700.
    int outerRing = 0;
    for (int n = 0; n < 5000; ++n) {
        Vector2 p = rng.InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.f);
        if (p.Length() > 0.9f) ++outerRing;
    }
    // The ring beyond 0.9 holds 19 % of a uniform disc; a generator biased to the centre misses it.
    EXPECT_GT(outerRing, 700);
}
}  // namespace
