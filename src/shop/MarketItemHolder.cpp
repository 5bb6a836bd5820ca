#include "shop/MarketItemHolder.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/AudioManager.h"
#include "shell/Palette.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"
#include "shop/IAPPopup.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "shop/PriceList.h"

using MIT = MarketItemType;

namespace {

const char* PropertyLabel(MIT::ItemBonus bonus) {
    switch (bonus) {
        case MIT::ItemBonus::CoffeeCostBonus: return "Coffee cost";
        case MIT::ItemBonus::MealCostBonus: return "Meals cost";
        case MIT::ItemBonus::TipsBonus: return "Bonus tips";
        case MIT::ItemBonus::ClientMoodBonus: return "Client wait time";
        case MIT::ItemBonus::AffectionGainBonus: return "";
        case MIT::ItemBonus::CoffeeSpots: return "Spots for cups";
        case MIT::ItemBonus::WaffleCookTime: return "Cook time";
    }
    return "";
}

// Tenths of a second as a decimal number: 25 reads "2.5", 30 reads "3".
std::string Tenths(int tenths) {
    char buffer[32];
    if (tenths % 10 == 0) std::snprintf(buffer, sizeof buffer, "%d", tenths / 10);
    else std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(tenths) / 10.0);
    return buffer;
}

const Sprite* At(const std::vector<const Sprite*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
}

void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// Width of the last line of a field's text and the height of one line, in the field's pixels.
Vector2 LastLineSize(const Text& field) {
    const std::string& text = field.text;
    const size_t cut = text.rfind('\n');
    const std::string last = cut == std::string::npos ? text : text.substr(cut + 1);
    // At the size the field is drawn at (the player's text size, fitted to its box).
    const int size = TextMetrics::DrawnSize(field, field.transform.size);
    const Vector2 line = TextMetrics::Measure(field.font, size, last.empty() ? " " : last);
    return {last.empty() ? 0.f : line.x, TextMetrics::Measure(field.font, size, "Ag").y};
}
}  // namespace

void MarketItemHolder::Bind(const Parts& parts) {
    // A row cannot show its item or any of its states without these.
    assert(parts.title && parts.description && parts.propertyField && parts.propertyImage && parts.image);
    assert(parts.costUpPanel && parts.costUpPanelT1 && parts.costUpPanelT2 && parts.button && parts.cost);
    assert(parts.currency && parts.buttonBlocker && parts.targetLevel && parts.buttonUse && parts.textInUse);
    assert(parts.inUseLabel && parts.prefab);
    title = parts.title;
    description = parts.description;
    propertyField = parts.propertyField;
    propertyImage = parts.propertyImage;
    image = parts.image;
    costUpPanel = parts.costUpPanel;
    costUpPanelT1 = parts.costUpPanelT1;
    costUpPanelT2 = parts.costUpPanelT2;
    button = parts.button;
    cost = parts.cost;
    currency = parts.currency;
    buttonBlocker = parts.buttonBlocker;
    targetLevel = parts.targetLevel;
    buttonUse = parts.buttonUse;
    textInUse = parts.textInUse;
    inUseLabel_ = parts.inUseLabel;
    prefab = parts.prefab;
    costUpPanelT2->outline = true;
    costUpPanelT2->outlineWidth = 0.4f;
    costUpPanelT2->outlineColor = Palette::kMaroon;
    inUseText_ = inUseLabel_->text;
}

MarketManager* MarketItemHolder::Manager() const { return gameObject.GetComponentInParent<MarketManager>(); }

void MarketItemHolder::SetItemParams(MarketItem* item) {
    _marketItem = item;
    gameObject.SetActive(true);
    if (!item) return;
    MarketManager* manager = Manager();
    PriceList* prices = PriceList::Current();
    isPurchased = PrefStore::HasKey(item->itemName + PrefKeys::Suffix::purchased);
    useCostUpPanel = false;
    const bool owned = item->isPurchased || isPurchased;
    const int level = PrefStore::GetInt(item->itemName + PrefKeys::Suffix::level, 0);
    const bool belowCap = level < item->levelCap();

    if (title) title->text = item->itemName + (isPurchased && item->upgradeable ? " lvl " + std::to_string(level) : "");
    if (description) description->text = item->itemDescription;
    Show(costUpPanel, false);
    if (propertyImage) propertyImage->gameObject.SetActive(true);

    std::string property;
    const Sprite* icon = manager ? At(manager->currencySprites, 0) : nullptr;
    switch (item->type) {
        case MIT::MarketItemTypes::Ingredients:
            property = "Ingredient cost: " + std::to_string(prices ? prices->GetIngredientCost(item->listId) : 0);
            break;
        case MIT::MarketItemTypes::Cookware: {
            const int price = prices ? prices->GetMealCost(item->listId) : 0;
            if (owned && item->upgradeable && belowCap) {
                property = "Meal cost: ";
                Show(costUpPanel, true);
                if (costUpPanelT1) costUpPanelT1->text = std::to_string(price);
                if (costUpPanelT2) costUpPanelT2->text = std::to_string(price + item->GetUpdradeBonus());
                useCostUpPanel = true;
            } else {
                property = "Meal cost: " + std::to_string(price);
            }
            break;
        }
        case MIT::MarketItemTypes::Decor: {
            icon = manager ? At(manager->itemBonusSprites, static_cast<int>(item->bonusType)) : nullptr;
            const std::string label = PropertyLabel(item->bonusType);
            if (item->bonusType == MIT::ItemBonus::CoffeeSpots) {
                if (item->isAddBonus) property = "Property: \n" + label + ": " + std::to_string(item->bonusMultiplier);
            } else if (item->bonusType == MIT::ItemBonus::WaffleCookTime) {
                if (item->isAddBonus) property = "Property: \n" + label + ": " + Tenths(item->bonusMultiplier) + " s";
            } else if (item->bonusMultiplier == 0) {
                property = "Property: none";
                if (propertyImage) propertyImage->gameObject.SetActive(false);
            } else if (item->isAddBonus) {
                property = "Property: \n" + label + " +" + std::to_string(item->bonusMultiplier);
            }
            break;
        }
    }
    if (propertyField) propertyField->text = property;
    if (propertyImage) propertyImage->sprite = icon;
    PlacePropertyIcon();

    const int price = item->GetCost();
    // A price of -1 means "nothing left to buy"; it is never shown.
    if (cost) cost->text = price >= 0 ? std::to_string(price) : "";
    if (image) image->sprite = item->image;
    currencyType = static_cast<int>(item->currencyType);
    if (currency && manager) currency->sprite = At(manager->currencySprites, currencyType);

    Show(buttonUse, false);
    Show(button, false);
    Show(textInUse, false);
    Show(buttonBlocker, false);
    Text* inUseLabel = inUseLabel_.get();
    // Ownership first: an item given above the player's level is the player's all the same.
    if (!owned && PrefStore::GetInt(PrefKeys::Level, 0) < item->levelRequired) {
        Show(buttonBlocker, true);
        if (targetLevel) targetLevel->text = std::to_string(item->levelRequired);
    } else if (!owned) {
        Show(button, true);
    } else if (item->upgradeable) {
        if (belowCap && price >= 0) {
            Show(button, true);
        } else {
            Show(textInUse, true);
            if (inUseLabel) inUseLabel->text = kLevelMax;
        }
    } else if (item->type == MIT::MarketItemTypes::Decor &&
               PrefStore::GetString(MIT::ToString(item->subType), "") != item->assetName) {
        Show(buttonUse, true);
    } else {
        Show(textInUse, true);
        if (inUseLabel) inUseLabel->text = inUseText_;
    }
}

void MarketItemHolder::PlacePropertyIcon() {
    if (!propertyImage || !propertyField) return;
    const std::string& text = propertyField->text;
    if (text.empty() || text == "Property: none") {
        propertyImage->gameObject.SetActive(false);
        return;
    }
    propertyImage->gameObject.SetActive(true);
    const Transform& field = propertyField->transform;
    const Vector2 last = LastLineSize(*propertyField);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // The field is left-aligned and centred vertically on its rectangle.
    const float left = field.localPosition.x - field.size.x * field.pivot.x;
    const float centreY = field.localPosition.y + field.size.y * (0.5f - field.pivot.y);
    const float lastLineY = centreY - (static_cast<float>(lines - 1) * last.y) / 2.f;
    Transform& icon = propertyImage->transform;
    const float iconW = icon.size.x * icon.localScale.x;
    const float iconH = icon.size.y * icon.localScale.y;
    if (useCostUpPanel && costUpPanel) {
        Transform& panelT = costUpPanel->transform;
        const float panelW = panelT.size.x * panelT.localScale.x;
        const float textRight = left + last.x;
        panelT.localPosition = {textRight + panelW / 2.f, lastLineY, panelT.localPosition.z};
        icon.localPosition = {panelT.localPosition.x + 1.1f * panelW - panelW / 2.f + 0.3f * iconW, lastLineY,
                              icon.localPosition.z};
    } else {
        // The end point of the last character sits on the line's baseline.
        const float baseline = lastLineY - last.y * 0.25f;
        icon.localPosition = {left + last.x + 0.7f * iconW, baseline + iconH / 3.f, icon.localPosition.z};
    }
}

void MarketItemHolder::Buy() {
    MarketItem* item = _marketItem;
    Wallet* wallet = Wallet::Instance;
    if (!item || !wallet) return;
    const int price = item->GetCost();
    // Nothing is left to buy at the level cap; a negative price would pay the player.
    if (price < 0) {
        Log::Warning("market: '" + item->itemName + "' has nothing left to buy");
        return;
    }
    const int c = static_cast<int>(item->currencyType);
    if (wallet->GetCurrency(c) >= price) {
        // The price and the goods reach the save together, or neither does.
        PrefStore::Batch batch;
        wallet->SetCurrency(c, -price);
        MarketManager::OnPurchase.Invoke(item);
        SetItemParams(item);
        if (AudioManager* audio = AudioManager::audioManager) audio->PlayEffect("Buy");
        AnalyticsManager::SendPurchase(item->itemName, price, wallet->GetCurrency(c),
                                       MIT::ToString(item->currencyType));
    } else if (!IAPPopup::OnCurrencyNeeded.Empty()) {
        IAPPopup::OnCurrencyNeeded.Invoke(item->currencyType);
    }
}

void MarketItemHolder::Use() {
    if (MarketManager* manager = Manager(); manager && _marketItem) manager->UseItem(_marketItem);
}

void MarketItemHolder::Inspect(nlohmann::json& out) const {
    using UiInspect::PathOf;
    out["title"] = PathOf(title.get());
    out["description"] = PathOf(description.get());
    out["propertyField"] = PathOf(propertyField.get());
    out["cost"] = PathOf(cost.get());
    out["buttonBlocker"] = PathOf(buttonBlocker.get());
    out["buttonUse"] = PathOf(buttonUse.get());
    out["textInUse"] = PathOf(textInUse.get());
    out["targetLevel"] = PathOf(targetLevel.get());
    out["image"] = PathOf(image.get());
    out["currency"] = PathOf(currency.get());
    out["propertyImage"] = PathOf(propertyImage.get());
    out["currencyType"] = currencyType;
    out["button"] = PathOf(button.get());
    out["costUpPanel"] = PathOf(costUpPanel.get());
    out["costUpPanelT1"] = PathOf(costUpPanelT1.get());
    out["costUpPanelT2"] = PathOf(costUpPanelT2.get());
    out["useCostUpPanel"] = useCostUpPanel;
    out["isPurchased"] = isPurchased;
    out["_marketItem"] = _marketItem ? nlohmann::json(_marketItem->assetName) : nlohmann::json(nullptr);
}
