#include "shop/MarketItemType.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/Palette.h"
#include "shell/Tweening.h"
#include "shop/MarketItem.h"
#include "shop/MarketItemHolder.h"

namespace {
constexpr float kRaisedBy = 36;  // canvas pixels a shown tab stands above the others
constexpr float kTabTime = 0.2f;
}  // namespace

const char* MarketItemType::ToString(MarketItemTypes value) {
    static const char* const names[] = {"Ingredients", "Decor", "Cookware"};
    const int i = static_cast<int>(value);
    return i >= 0 && i < 3 ? names[i] : "Ingredients";
}

const char* MarketItemType::ToString(Currency value) { return value == Currency::Gems ? "Gems" : "Coins"; }

const char* MarketItemType::ToString(SubItemTypes value) {
    static const char* const names[kSubItemTypeCount] = {
        "Nothing",          "Cups",          "Plate",       "Tables",   "Lights",    "Jukebox",     "WaffleMaker",
        "WaffleMakerChoco", "CoffeeMachine", "CatBed",      "PlantPot", "SweetsBox", "OnWallDecor", "Cat",
        "PizzaMiniOven",    "SodaCups",      "SodaMachine", "RamenPot", "RamenBowl", "TeaCups",     "TeaPot"};
    const int i = static_cast<int>(value);
    return i >= 0 && i < kSubItemTypeCount ? names[i] : "Nothing";
}

const char* MarketItemType::ToString(ItemBonus value) {
    static const char* const names[kItemBonusCount] = {"CoffeeCostBonus", "MealCostBonus",      "TipsBonus",
                                                       "ClientMoodBonus", "AffectionGainBonus", "CoffeeSpots",
                                                       "WaffleCookTime"};
    const int i = static_cast<int>(value);
    return i >= 0 && i < kItemBonusCount ? names[i] : "CoffeeCostBonus";
}

void MarketItemType::InitTab(std::function<void()> action) {
    if (!tab) return;
    tab->onClick.RemoveAllListeners();
    tab->onClick.AddListener(std::move(action));
    if (Text* caption = tab->gameObject.GetComponentInChildren<Text>(true)) caption->text = ToString(type);
    if (initialTabY == 0) initialTabY = tab->transform.localPosition.y;
}

void MarketItemType::ShowItems(Transform& parent, MarketItemHolder& rowTemplate,
                               std::vector<Ref<MarketItemHolder>>& rows) {
    rowTemplate.gameObject.SetActive(false);
    size_t k = 0;
    for (MarketItem* item : marketItems) {
        if (!item) continue;
        if (k == rows.size()) rows.push_back(rowTemplate.prefab ? rowTemplate.prefab(parent) : nullptr);
        MarketItemHolder* holder = rows[k].get();
        if (!holder) break;
        if (item->IsHidden()) holder->gameObject.SetActive(false);
        else holder->SetItemParams(item);
        ++k;
    }
    for (size_t i = k; i < rows.size(); ++i)
        if (MarketItemHolder* row = rows[i].get()) row->gameObject.SetActive(false);
}

void MarketItemType::AnimateTab(bool state) {
    if (!tab) return;
    if (initialTabY == 0) initialTabY = tab->transform.localPosition.y;
    Vector3 to = tab->transform.localPosition;
    to.y = initialTabY + (state ? kRaisedBy : 0);
    Tweening::LocalMove(tab->transform, to, kTabTime);
    // The tabs behind the shown one read as set back.
    if (Image* face = tab->gameObject.GetComponent<Image>()) face->color = state ? Color::white() : Palette::kLinen;
}

bool MarketItemType::FindNew(int level) const {
    for (const MarketItem* item : marketItems)
        if (item && item->levelRequired == level) return true;
    return false;
}
