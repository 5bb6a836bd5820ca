/*
 * Pins down the cafe's number rules with no scene or engine running: the clock, order and visit
 * sizes, tips, affection and the day's accounts. Most tests walk a table of inputs and expected
 * results, with rows set on both sides of a threshold. Those that draw random numbers seed their
 * own Rng, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "cafe/CafeRules.h"
#include "engine/platform/Rng.h"

namespace {
TEST(DayClockRule, ShowsTheHoursOfADay) {
    struct Case {
        int ticks;
        const char* shown;
    };
    // An hour takes eleven ticks, since :50 is followed by the next full hour: 120 ticks are ten
    // hours and ten ticks, so 9:00 am becomes 7:50 pm.
    constexpr Case kCases[] = {{0, "9 : 00 am"},   {1, "9 : 05 am"},   {10, "9 : 50 am"}, {11, "10 : 00 am"},
                               {32, "11 : 50 am"}, {33, "12 : 00 pm"}, {44, "1 : 00 pm"}, {120, "7 : 50 pm"}};
    for (const Case& c : kCases) {
        ClockTime t;
        for (int i = 0; i < c.ticks; ++i) t = AdvanceClock(t);
        EXPECT_EQ(FormatClock(t), c.shown) << c.ticks << " ticks";
    }
}

TEST(DayClockRule, MinuteFiftyFiveIsNeverShown) {
    ClockTime t;
    for (int i = 0; i < 200; ++i) {
        t = AdvanceClock(t);
        EXPECT_NE(t.minute, 55);
    }
}

TEST(OrderRules, MealsPerOrderGrowWithTheDays) {
    struct Case {
        int day;
        std::set<int> seen;
    };
    // The upper limit rises on days 3 and 7, and smaller orders stay possible after it.
    const Case kCases[] = {{0, {1}}, {2, {1}}, {3, {1, 2}}, {6, {1, 2}}, {7, {1, 2, 3}}, {25, {1, 2, 3}}};
    Rng rng(11);
    for (const Case& c : kCases) {
        std::set<int> seen;
        // 300 draws make it practically certain that each allowed size turns up, so the set can be
        // compared exactly.
        for (int i = 0; i < 300; ++i) seen.insert(MealsToOrder(c.day, rng));
        EXPECT_EQ(seen, c.seen) << "day " << c.day;
    }
}

TEST(OrderRules, VisitListSize) {
    struct Case {
        int day, minimum, roster, expected;
    };
    // The rows fit the minimum plus two per day, capped by the roster: 5 + 2 * 2 = 9, while 5 + 2
    // * 20 stops at 25.
    constexpr Case kCases[] = {{2, 5, 25, 9}, {0, 9, 25, 9}, {20, 5, 25, 25}, {3, 5, 6, 6}};
    for (const Case& c : kCases) EXPECT_EQ(VisitCount(c.day, c.minimum, c.roster), c.expected);
}

TEST(OrderRules, ShuffleNeverLeavesAnEntryInPlace) {
    // Each entry swaps with one strictly before it, so the last one always moves.
    Rng rng(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
        ShuffleVisits(v, rng);
        EXPECT_NE(v.back(), 7);
        // A swap that overwrote an entry would leave a duplicate and shrink the set.
        EXPECT_EQ(std::set<int>(v.begin(), v.end()).size(), 8u);
    }
}

TEST(PaymentRules, TipFromSixtyPercent) {
    struct Case {
        float fill;
        int bill;
        int bonus;
        int tip;
    };
    // Fill only decides whether there is a tip: 0.6 already earns the full 40 * 0.2 = 8. Fractions
    // are dropped (4.6 gives 4), and below the threshold the bonus is lost too.
    constexpr Case kCases[] = {
        {0.59f, 40, 0, 0}, {0.6f, 40, 0, 8}, {1.0f, 23, 0, 4}, {0.6f, 40, 3, 11}, {0.59f, 40, 3, 0}};
    for (const Case& c : kCases) EXPECT_EQ(TipFor(c.fill, c.bill, 0.2f, c.bonus), c.tip) << c.fill;
}

TEST(PaymentRules, AffectionOfAServe) {
    struct Case {
        float fill, boost;
        int bonus, gain;
    };
    // A full serve is worth 20, scaled by fill and boost and cut to a whole number before
    // comparison: 0.59 gives 11, and 20 * 2 + 3 gives 43.
    constexpr Case kCases[] = {{1, 1, 0, 20}, {0.5f, 1, 0, 10}, {0.59f, 1, 0, 11}, {1, 2, 3, 43}, {0, 1, 0, 0}};
    for (const Case& c : kCases) EXPECT_EQ(AffectionForServe(c.fill, c.boost, c.bonus), c.gain);
}

TEST(PaymentRules, DamagedSavedBoostsAndBonusesStayInsideInt) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float boost;
        int bonus, gain;
    };
    // Out-of-range results clamp to the nearest int limit, and a NaN boost counts as no gain.
    const Case affection[] = {{1e30f, 0, kMax}, {kInf, 0, kMax}, {-kInf, 0, kMin}, {kNaN, 0, 0}, {1, kMax, kMax}};
    for (const Case& c : affection) EXPECT_EQ(AffectionForServe(1, c.boost, c.bonus), c.gain) << c.boost;
    const Case tips[] = {{0.2f, kMax, kMax}, {1e30f, 0, kMax}, {0.2f, kMin, kMin + 8}};
    for (const Case& c : tips) EXPECT_EQ(TipFor(1, 40, c.boost, c.bonus), c.gain) << c.boost << " " << c.bonus;
}

TEST(PaymentRules, Accounts) {
    struct Case {
        int takings, tips, sales, income;
    };
    // Takings include the tips, so sales are 40 - 6 = 34, and income is 40 less the cost of 10. A
    // day without takings ends in a loss.
    constexpr Case kCases[] = {{0, 0, 0, -10}, {40, 6, 34, 30}};
    for (const Case& c : kCases) {
        DayAccounts a = AccountsFor(c.takings, c.tips, 10);
        EXPECT_EQ(a.sales, c.sales);
        EXPECT_EQ(a.tips, c.tips);
        EXPECT_EQ(a.income, c.income);
    }
}
}  // namespace
