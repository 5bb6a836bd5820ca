#include "shop/MarketManager.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/DayEvents.h"
#include "shell/PlayerLevel.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "shop/CookwareManager.h"
#include "shop/MarketItem.h"
#include "shop/MarketItemHolder.h"
#include "shop/PriceList.h"

using MIT = MarketItemType;

namespace {
constexpr float kSlideTime = 1;      // seconds, scaled time
constexpr float kClosedX = -1000;    // canvas pixels: the panel's resting place off to the left
constexpr int kCafeTimePerItem = 5;  // seconds of cafe day per ingredient or cookware step

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find(separator, from);
        if (to == std::string::npos) to = text.size();
        if (to > from) parts.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts, size_t from, char separator) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (!out.empty()) out += separator;
        out += parts[i];
    }
    return out;
}
}  // namespace

void MarketManager::Bind(const Parts& parts) {
    // The panel cannot show its rows or announce a purchase without these.
    assert(parts.panel && parts.itemsParent && parts.rowTemplate && parts.animator && parts.itemImageHolder);
    assert(parts.animText);
    panel = parts.panel;
    itemsParent = parts.itemsParent;
    rowTemplate_ = parts.rowTemplate;
    animator = parts.animator;
    itemImageHolder = parts.itemImageHolder;
    animText = parts.animText;
}

void MarketManager::Start() {
    onNewLevel_ = PlayerLevel::NewLevel.Add(this, &MarketManager::CheckNewOpendItem);
    onLastClientLeft_ = DayEvents::LastClientLeft.Add(this, &MarketManager::DayFinished);
    OnIAPPurchase.AddForLifeOf(this, &MarketManager::CheckIAPRequest);
    if (!PrefStore::HasKey(PrefKeys::initial_purchases)) {
        // With their marker in one commit: a run killed midway does not register an item twice.
        PrefStore::Batch batch;
        for (const MarketItemType& tab : marketItemTypes)
            for (const MarketItem* item : tab.marketItems)
                if (item && item->isPurchased && item->upgradeable) {
                    CookwareManager::RegisterPurchase(item->itemName);
                    CookwareManager::UpgradeItemLevel(item->itemName);
                }
        PrefStore::SetInt(PrefKeys::initial_purchases, 1);
    }
    CheckIAPRequest();
}

void MarketManager::HandlePurchase(MarketItem* item) {
    if (!item) return;
    const std::string& title = item->itemName;
    if (!CookwareManager::CheckPurchase(title)) {
        CookwareManager::RegisterPurchase(title);
        if (item->upgradeable) CookwareManager::UpgradeItemLevel(title);
    } else if (item->upgradeable && CookwareManager::CheckUpgrdeLimit(title, item->levelCap())) {
        if (item->type == MIT::MarketItemTypes::Cookware)
            if (PriceList* prices = PriceList::Current())
                prices->UpgradeMealCost(item->listId, item->GetUpdradeBonus());
        CookwareManager::UpgradeItemLevel(title);
    } else if (item->type == MIT::MarketItemTypes::Decor) {
        // Already owned: a second grant of a decor item simply puts it in use.
        UseItem(item);
        return;
    } else {
        Log::Info("market: '" + title + "' is owned and has nothing left to add; skipped");
        return;
    }
    if (item->type == MIT::MarketItemTypes::Decor) UseItem(item);
    else
        PrefStore::SetInt(PrefKeys::AdditionalCafeTime,
                          PrefStore::GetInt(PrefKeys::AdditionalCafeTime, 0) + kCafeTimePerItem);
    item->isPurchased = true;
    Announce(*item);
    PrefStore::SetInt(PrefKeys::PurchaseToday, 1);
}

void MarketManager::Announce(const MarketItem& item) {
    if (itemImageHolder && item.image) itemImageHolder->sprite = item.image;
    if (animText) animText->text = std::string("New ") + MIT::ToString(item.type) + "!";
    if (animator) {
        animator->gameObject.SetActive(true);
        animator->Restart();
    }
}

void MarketManager::UseItem(MarketItem* item) {
    if (!item) return;
    if (item->assetName.empty()) {
        Log::Warning("market: '" + item->itemName + "' is not a catalogue item and cannot be put in use");
        return;
    }
    const std::string slot = MIT::ToString(item->subType);
    CookwareManager::RegisterUsedObjectsBonus(MIT::ToString(item->bonusType), item->bonusMultiplier, slot);
    CookwareManager::RegisterUsedObjects(slot, item->assetName);
    UpdateTap();
}

void MarketManager::UpdateTap() {
    if (activated) ShowCurrentTab();
}

void MarketManager::ShowCurrentTab() {
    if (!itemsParent || !rowTemplate_ || currentTab < 0 || currentTab >= static_cast<int>(marketItemTypes.size()))
        return;
    marketItemTypes[static_cast<size_t>(currentTab)].ShowItems(itemsParent->transform, *rowTemplate_, rows_);
}

void MarketManager::CheckIAPRequest() {
    std::vector<std::string> queue = Split(PrefStore::GetString(PrefKeys::IAPRequestMarketItem, ""), kQueueSeparator);
    // Each grant leaves the queue before it is applied, so a grant that cannot be applied is not
    // met again at every later start.
    for (size_t i = 0; i < queue.size(); ++i) {
        // Leaving the queue and being applied are one commit: each grant is applied exactly once.
        PrefStore::Batch batch;
        PrefStore::SetString(PrefKeys::IAPRequestMarketItem, Join(queue, i + 1, kQueueSeparator));
        MarketItem* item = MarketItem::Find(queue[i]);
        if (!item) continue;
        item->Unhide();
        HandlePurchase(item);
    }
    if (!queue.empty() || PrefStore::HasKey(PrefKeys::IAPRequestMarketItem))
        PrefStore::SetString(PrefKeys::IAPRequestMarketItem, "");
}

void MarketManager::CheckNewOpendItem(int level) {
    for (const MarketItemType& tab : marketItemTypes)
        if (tab.FindNew(level)) {
            if (newEffect) newEffect->SetActive(true);
            return;
        }
}

void MarketManager::DayFinished() {
    onNewLevel_.Disconnect();
    onLastClientLeft_.Disconnect();
}

void MarketManager::ActivateShopPanel() {
    activated = true;
    for (MarketItemType& tab : marketItemTypes) {
        const int type = static_cast<int>(tab.type);
        MarketItemType* record = &tab;
        tab.InitTab([this, record, type] {
            if (itemsParent && rowTemplate_) record->ShowItems(itemsParent->transform, *rowTemplate_, rows_);
            SelectTab(type);
        });
    }
    if (rowTemplate_) rowTemplate_->gameObject.SetActive(false);
    ShowCurrentTab();
    for (size_t t = 0; t < marketItemTypes.size(); ++t)
        marketItemTypes[t].AnimateTab(static_cast<int>(t) == currentTab);
    if (!subscribedToPurchase_) {
        onPurchase_ = OnPurchase.Add(this, &MarketManager::HandlePurchase);
        subscribedToPurchase_ = true;
    }
    // The marker has done its work once the player looks.
    if (newEffect) newEffect->SetActive(false);
    GameObject* shown = panel ? panel.get() : &gameObject;
    shown->SetActive(true);
    Vector3 to = shown->transform.localPosition;
    to.x = 0;
    Tweening::LocalMove(shown->transform, to, kSlideTime);
    AnalyticsManager::SendCustomEvent("[window] market_opened", "", true);
}

void MarketManager::DeactivateShopPanel() {
    activated = false;
    GameObject* shown = panel ? panel.get() : &gameObject;
    Vector3 to = shown->transform.localPosition;
    to.x = kClosedX;
    Ref<GameObject> slid = shown;
    Ref<MarketManager> self = this;
    Tweening::LocalMove(shown->transform, to, kSlideTime).OnComplete([slid, self] {
        // Out of sight once it has slid away (the canvas is wider than the slide), unless it was
        // opened again meanwhile.
        if (slid && self && !self->activated) slid->SetActive(false);
    });
    if (subscribedToPurchase_) {
        onPurchase_.Disconnect();
        subscribedToPurchase_ = false;
    }
}

void MarketManager::SelectTab(int panId) {
    if (panId == currentTab) return;
    const int count = static_cast<int>(marketItemTypes.size());
    if (currentTab >= 0 && currentTab < count) marketItemTypes[static_cast<size_t>(currentTab)].AnimateTab(false);
    if (panId >= 0 && panId < count) marketItemTypes[static_cast<size_t>(panId)].AnimateTab(true);
    currentTab = panId;
}

Button* MarketManager::GetFirstButton() const {
    MarketItemHolder* first = rows_.empty() ? nullptr : rows_.front().get();
    return first ? first->gameObject.GetComponentInChildren<Button>() : nullptr;
}

void MarketManager::SetAsFirstButton(const std::string& search, int categoryId) {
    if (categoryId < 0 || categoryId >= static_cast<int>(marketItemTypes.size())) return;
    auto& items = marketItemTypes[static_cast<size_t>(categoryId)].marketItems;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->itemName == search) {
            std::swap(items[0], items[i]);
            return;
        }
}

void MarketManager::Inspect(nlohmann::json& out) const {
    using UiInspect::PathOf;
    out["itemsParent"] = PathOf(itemsParent.get());
    out["newEffect"] = PathOf(newEffect.get());
    nlohmann::json tabs = nlohmann::json::array();
    for (const MarketItemType& tab : marketItemTypes) {
        nlohmann::json items = nlohmann::json::array();
        for (const MarketItem* item : tab.marketItems)
            items.push_back(item ? nlohmann::json(item->assetName) : nullptr);
        tabs.push_back({{"type", MIT::ToString(tab.type)},
                        {"tab", PathOf(tab.tab.get())},
                        {"marketItems", items},
                        {"initialTabY", tab.initialTabY}});
    }
    out["marketItemTypes"] = tabs;
    out["currentTab"] = currentTab;
    out["animator"] = PathOf(animator.get());
    out["itemImageHolder"] = PathOf(itemImageHolder.get());
    out["animText"] = PathOf(animText.get());
    out["activated"] = activated;
}
