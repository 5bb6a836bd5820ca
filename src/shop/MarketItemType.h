#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

class MarketItemHolder;
class Transform;
struct MarketItem;

// One tab of the market (a plain record held by the market manager), and the kinds of market
// items. Sub-type and bonus names double as PrefStore keys.
struct MarketItemType {
    enum class MarketItemTypes { Ingredients = 0, Decor = 1, Cookware = 2 };

    enum class Currency { Coins = 0, Gems = 1 };

    enum class SubItemTypes {
        Nothing,
        Cups,
        Plate,
        Tables,
        Lights,
        Jukebox,
        WaffleMaker,
        WaffleMakerChoco,
        CoffeeMachine,
        CatBed,
        PlantPot,
        SweetsBox,
        OnWallDecor,
        Cat,
        PizzaMiniOven,
        SodaCups,
        SodaMachine,
        RamenPot,
        RamenBowl,
        TeaCups,
        TeaPot
    };
    static constexpr int kSubItemTypeCount = 21;

    enum class ItemBonus {
        CoffeeCostBonus,
        MealCostBonus,
        TipsBonus,
        ClientMoodBonus,
        AffectionGainBonus,
        CoffeeSpots,
        WaffleCookTime
    };
    static constexpr int kItemBonusCount = 7;

    static const char* ToString(MarketItemTypes value);
    static const char* ToString(Currency value);
    static const char* ToString(SubItemTypes value);
    static const char* ToString(ItemBonus value);

    MarketItemTypes type = MarketItemTypes::Ingredients;
    Ref<Button> tab;
    std::vector<MarketItem*> marketItems;  // in display order
    float initialTabY = 0;                 // the tab's resting height, taken on first use

    // Binds the tab button to `action` alone and captions it with the type's name.
    void InitTab(std::function<void()> action);
    // Fills `rows` under `parent` with this tab's items, copying the hidden template for rows that are
    // missing, and hides the rows left over.
    void ShowItems(Transform& parent, MarketItemHolder& rowTemplate, std::vector<Ref<MarketItemHolder>>& rows);
    // Raises the tab (the shown one) or lowers it back to its resting height.
    void AnimateTab(bool state);
    // Some item of the tab opens at exactly this player level.
    bool FindNew(int level) const;
};
