/*
 * Maps enumerators to names by using their number as an index into a fixed table; Currency, with
 * two values, takes a plain comparison. The parsing of market items compares against these
 * strings, so a changed spelling stops matching existing JSON.
 */
#include "shop/MarketItemType.h"

namespace MarketItemType {

const char* ToString(MarketItemTypes value) {
    static const char* const names[] = {"Ingredients", "Decor", "Cookware"};
    return names[static_cast<int>(value)];
}

const char* ToString(Currency value) { return value == Currency::Gems ? "Gems" : "Coins"; }

const char* ToString(SubItemTypes value) {
    // The order must follow SubItemTypes, from Nothing at 0 to TeaPot at 20, and callers must pass
    // a declared enumerator.
    static const char* const names[] = {"Nothing",  "Cups",        "Plate",     "Tables",       "Lights",
                                        "Jukebox",  "WaffleMaker", "WaffleMakerChoco", "CoffeeMachine", "CatBed",
                                        "PlantPot", "SweetsBox",   "OnWallDecor", "Cat",         "PizzaMiniOven",
                                        "SodaCups", "SodaMachine", "RamenPot",  "RamenBowl",    "TeaCups",
                                        "TeaPot"};
    return names[static_cast<int>(value)];
}

const char* ToString(ItemBonus value) {
    static const char* const names[] = {"CoffeeCostBonus", "MealCostBonus",      "TipsBonus",
                                        "ClientMoodBonus", "AffectionGainBonus", "CoffeeSpots"};
    return names[static_cast<int>(value)];
}

}  // namespace MarketItemType
