#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "shell/PrefKeys.h"
#include "shell/SavedNumberRanges.h"

// The bonus totals are added to prices, bills, tips, waiting times and affection gains: read from a
// damaged save, they stay where those sums cannot pass the int limit.
TEST(SavedNumberRangesTest, BonusTotalsReadInsideTheirRange) {
    Log::SetQuiet(true);
    PrefStore::Close();
    SavedNumberRanges::Install();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int saved, read;
    };
    const Case cases[] = {{kMax, 1'000'000}, {-5, 0}, {std::numeric_limits<int>::min(), 0}, {12, 12}};
    for (const char* key : {PrefKeys::CoffeeCostBonus, PrefKeys::MealCostBonus, PrefKeys::TipsBonus,
                            PrefKeys::ClientMoodBonus, PrefKeys::AffectionGainBonus}) {
        for (const Case& c : cases) {
            PrefStore::SetInt(key, c.saved);
            EXPECT_EQ(PrefStore::GetInt(key, 0), c.read) << key << " " << c.saved;
        }
    }
    PrefStore::ClearIntRanges();
    PrefStore::DeleteAll();
    Log::SetQuiet(false);
}
