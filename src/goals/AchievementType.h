#pragma once

// What an achievement counts. The names are reported with the goal as the achievement's identity.
enum class AchievementType {
    CoinsGain = 0,
    GemsGain = 1,
    DaysPass = 2,
    MealsServed = 3,
    AffectionRaised = 4,  // nothing feeds it yet: such an achievement never advances
    ItemPurchased = 5,
};

const char* AchievementTypeName(AchievementType type);
