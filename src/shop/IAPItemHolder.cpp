/*
 * Fills a pack's price texts once the store is ready and turns a tap into a purchase request.
 * Start waits for the catalogue, then Init sets the row up as missing, sold or for sale. Init may
 * run again: its texts are collected anew, while taking_ and siblingButton keep listeners from
 * being added twice. TakePack only raises MarketIAP::OnPurchase; the purchase is left to whoever
 * listens.
 */
#include "shop/IAPItemHolder.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/TextMetrics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shop/IAPOffer.h"
#include "shop/InAppShopItem.h"
#include "shop/MarketIAP.h"
#include "shop/Store.h"

namespace {
// A price in the catalogue's currency, the way the sandbox writes its texts.
std::string PriceIn(double amount, const std::string& currency) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    // 4.9 becomes "$4.90" for USD and "4.90 EUR" for EUR.
    return currency == "USD" ? "$" + std::string(text) : std::string(text) + " " + currency;
}

void DropListeners(Button* button) {
    if (button) button->onClick.RemoveAllListeners();
}
}  // namespace

void IAPItemHolder::Bind(const Parts& parts) {
    assert(parts.purchaseButton && parts.closing);  // nothing to take or to close else
    purchaseButton = parts.purchaseButton;
    oldCostHolder = parts.oldCostHolder;
    offer = parts.offer;
    closing_ = parts.closing;
}

void IAPItemHolder::Start() { StartRoutine(WaitForPrices()); }

Routine IAPItemHolder::WaitForPrices() {
    // Asks for the current store on each check, so a store created after this row is still found.
    co_await Wait::Until([] { return Store::Current() && Store::Current()->Ready(); });
    Init();
}

void IAPItemHolder::Init() {
    if (!gameObject.activeSelf()) return;
    // Inactive children are included, so a price hidden now is still right when it is shown later.
    costText.clear();
    if (Button* take = purchaseButton.get())
        for (Text* t : take->gameObject.GetComponentsInChildren<Text>(true)) costText.emplace_back(t);
    // Without a pack or a take button there is nothing to sell, so earlier listeners go as well.
    if (!shopItem || !purchaseButton) {
        DropListeners(siblingButton.get());
        DropListeners(purchaseButton.get());
        return;
    }
    Store* store = Store::Current();
    const std::string price = store ? store->PriceText(shopItem->productId) : std::string();
    for (auto& t : costText)
        if (t) t->text = price;
    // The former price is derived, not read from the catalogue: twice the present cost, so 4.99
    // shows 9.98.
    ShowFormerPrice(shopItem->GetCost() * 2);

    // Only one-time packs can be sold out; a consumable stays on sale however often it was bought.
    if (!shopItem->consumable && shopItem->isPurchased()) {
        purchaseButton->interactable = false;
        DropListeners(purchaseButton.get());
        DropListeners(siblingButton.get());
        for (auto& t : costText)
            if (t) t->text = soldText;
        if (oldCostHolder) oldCostHolder->SetActive(false);
        // Moves the sold row behind its siblings, which puts it last in the parent's child order.
        transform.SetAsLastSibling();
        return;
    }
    purchaseButton->interactable = true;
    if (!taking_) {
        taking_ = true;
        purchaseButton->onClick.AddListener([this] { TakePack(); }, this, this);
    }
    if (!cardTakesTaps || siblingButton) return;
    // An offer card: a tap anywhere on the card presses its take button.
    Transform* card = purchaseButton->transform.parent();
    // A card that already has a Button keeps its own behaviour.
    if (!card || card->gameObject.GetComponent<Button>()) return;
    Image* face = card->gameObject.GetComponent<Image>();
    if (!face) {
        // A card without an image gets a fully transparent one, so taps on its empty area have
        // something to hit.
        face = card->gameObject.AddComponent<Image>();
        face->color = Color(1, 1, 1, 0);
    }
    face->raycastTarget = true;
    Button* whole = card->gameObject.AddComponent<Button>();
    // The listener holds a Ref, not a bare pointer, so a tap after the take button is destroyed
    // does nothing.
    Ref<Button> take = purchaseButton;
    whole->onClick.AddListener(
        [take] {
            if (take && take->IsInteractable()) take->onClick.Invoke();
        },
        this, this);
    siblingButton = whole;
}

void IAPItemHolder::ShowFormerPrice(double localPrice) {
    GameObject* holder = oldCostHolder.get();
    if (!holder) return;
    const std::string currency = shopItem ? shopItem->GetCurrencyCode() : std::string("USD");
    // Our text has no rich-text tags: the strike is a line of its own, as wide as the price it crosses.
    for (Text* t : holder->GetComponentsInChildren<Text>(true)) {
        t->text = PriceIn(localPrice, currency);
        Transform* strike = t->transform.Find("Strike");
        if (!strike) continue;
        const Vector2 size = TextMetrics::Measure(t->font, TextMetrics::DrawnSize(*t, t->transform.size), t->text);
        // Text wider than its box must not stretch the line past it. A price 60 wide in a box of
        // 80 gets a line of 74, one 100 wide gets 94.
        const float width = std::min(size.x, t->transform.size.x);
        strike->size = {width + 14, strike->size.y};
    }
}

void IAPItemHolder::TakePack() {
    // Checked again at the tap, since the pack or the button's state may have changed since Init
    // added the listener.
    if (shopItem && purchaseButton && purchaseButton->IsInteractable()) MarketIAP::OnPurchase.Invoke(shopItem);
}

void IAPItemHolder::DelayedClose() {
    // The tween may outlive the row, so its callback tests a Ref instead of using this.
    Ref<GameObject> row = &gameObject;
    if (!closing_) {
        gameObject.SetActive(false);
        return;
    }
    Tween::Scale(closing_->transform, {0, 0, 1}, 0.5f).SetIgnoreTimeScale().OnComplete([row] {
        if (row) row->SetActive(false);
    });
}

void IAPItemHolder::Inspect(nlohmann::json& out) const {
    out["shopItem"] = shopItem ? nlohmann::json(shopItem->itemName) : nlohmann::json(nullptr);
    out["purchaseButton"] = UiInspect::PathOf(purchaseButton.get());
    out["siblingButton"] = UiInspect::PathOf(siblingButton.get());
    nlohmann::json costs = nlohmann::json::array();
    for (const auto& t : costText)
        if (t) costs.push_back(t->text);
    out["costText"] = costs;
    out["oldCostShown"] = oldCostHolder && oldCostHolder->activeSelf();
    out["cardTakesTaps"] = cardTakesTaps;
}
