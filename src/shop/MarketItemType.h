/*
 * Defines the enumerations that classify a market item, with one ToString overload for each.
 */
#pragma once

// Kinds of market items. Sub-type and bonus names double as PrefStore keys.
namespace MarketItemType {

enum class MarketItemTypes { Ingredients = 0, Decor = 1, Cookware = 2 };

enum class Currency { Coins = 0, Gems = 1 };

// Values count up from 0, so a name inserted in the middle changes what later numbers in JSON
// mean. The name table and the count of 21 given to EnumOf must grow with the list.
enum class SubItemTypes {
    Nothing, Cups, Plate, Tables, Lights, Jukebox, WaffleMaker, WaffleMakerChoco, CoffeeMachine, CatBed, PlantPot,
    SweetsBox, OnWallDecor, Cat, PizzaMiniOven, SodaCups, SodaMachine, RamenPot, RamenBowl, TeaCups, TeaPot
};

enum class ItemBonus { CoffeeCostBonus, MealCostBonus, TipsBonus, ClientMoodBonus, AffectionGainBonus, CoffeeSpots };

const char* ToString(MarketItemTypes value);
const char* ToString(Currency value);
const char* ToString(SubItemTypes value);
const char* ToString(ItemBonus value);

}  // namespace MarketItemType
