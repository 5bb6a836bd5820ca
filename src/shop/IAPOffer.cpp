/*
 * Runs one offer from its appearance to its removal. Shortly after Start it either withdraws, if
 * its pack or a blocking one is owned, or takes the pack's picture and may open its card on one
 * set day. Removal goes through the parent strip, which keeps its own list of offers.
 */
#include "shop/IAPOffer.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInspect.h"
#include "shell/PrefKeys.h"
#include "shop/IAPOfferManager.h"
#include "shop/InAppShopItem.h"

void IAPOffer::Start() { StartRoutine(Appear()); }

bool IAPOffer::Blocked() const {
    if (shopItem && shopItem->isPurchased()) return true;
    for (const InAppShopItem* blocking : blockingShopItems)
        if (blocking && blocking->isPurchased()) return true;
    return false;
}

Routine IAPOffer::Appear() {
    co_await Wait::Seconds(0.1);
    if (Blocked()) {
        DisableOffer();
        co_return;
    }
    if (shopItem && shopItem->image)
        for (auto& image : images)
            if (image) image->sprite = shopItem->image;
    // The day must match exactly: with showDay 3 the card does not open by itself on day 4.
    if (autoShow && PrefStore::GetInt(PrefKeys::Day, 0) == showDay) {
        co_await Wait::Seconds(1.5);
        // Shown to the player, never taken for them: only the card opens.
        OpenCard();
        AnalyticsManager::SendCustomEvent("[window] personal_option_shown", "", true);
    }
}

void IAPOffer::OpenCard() {
    GameObject* view = card.get();
    // Ownership is tested again because a pack may have been bought since Appear looked.
    if (!view || Blocked()) return;
    view->SetActive(true);
    // The card starts at 85 percent and springs to full size, ignoring the time scale so that it
    // also opens in a paused game.
    view->transform.localScale = {0.85f, 0.85f, 1};
    Tween::Scale(view->transform, {1, 1, 1}, 0.3f).SetIgnoreTimeScale().SetEase(Ease::OutBack);
}

void IAPOffer::CloseCard() {
    if (GameObject* view = card.get()) view->SetActive(false);
}

void IAPOffer::DisableOffer() {
    CloseCard();
    Transform* parent = transform.parent();
    IAPOfferManager* strip = parent ? parent->gameObject.GetComponent<IAPOfferManager>() : nullptr;
    // The strip must drop the offer from its rotation too; hiding the object alone would leave its
    // turn in place.
    if (strip) strip->OfferCutOff(this);
    else gameObject.SetActive(false);
}

void IAPOffer::Inspect(nlohmann::json& out) const {
    out["shopItem"] = shopItem ? nlohmann::json(shopItem->itemName) : nlohmann::json(nullptr);
    out["autoShow"] = autoShow;
    out["showDay"] = showDay;
    out["card"] = UiInspect::PathOf(card.get());
    out["cardOpen"] = card && card->activeSelf();
}
