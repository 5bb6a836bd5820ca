#include "shell/SavedNumberRanges.h"

#include <limits>

#include "engine/platform/PrefStore.h"
#include "shell/PlayerLevel.h"
#include "shell/PrefKeys.h"

void SavedNumberRanges::Install() {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMaxBonus = 1'000'000;
    struct Range {
        const char* key;
        int lo, hi;
    };
    const Range ranges[] = {
        // A million days is past any player's lifetime and far from the int limit that "Day" + n would cross.
        {PrefKeys::Day, 1, 1'000'000},
        {PrefKeys::MahjongCompleted, 0, 1},
        {PrefKeys::Level, 1, PlayerLevel::kMaxLevel},
        {PrefKeys::Exp, 0, kMax},
        {PrefKeys::BonusCoins, 0, kMax},
        {PrefKeys::BonusGems, 0, kMax},
        {PrefKeys::Boomerang, 0, kMax},
        {PrefKeys::Shuffle, 0, kMax},
        {PrefKeys::Eraser, 0, kMax},
        {PrefKeys::VibState, 0, 1},
        // Market and quest bonus totals: each gain is a few points; a million is far past any player
        // and keeps a price, a bill or a tip plus its bonus far from the int limit.
        {PrefKeys::CoffeeCostBonus, 0, kMaxBonus},
        {PrefKeys::MealCostBonus, 0, kMaxBonus},
        {PrefKeys::TipsBonus, 0, kMaxBonus},
        {PrefKeys::ClientMoodBonus, 0, kMaxBonus},
        {PrefKeys::AffectionGainBonus, 0, kMaxBonus},
    };
    for (const Range& r : ranges) PrefStore::SetIntRange(r.key, r.lo, r.hi);
}
