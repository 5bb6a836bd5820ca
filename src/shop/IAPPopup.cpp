/*
 * Names the currency the player is short of and scales the popup's card in and out. Open and Close
 * share isOpen, which decides whether a closing that ends late may still hide the view.
 */
#include "shop/IAPPopup.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

void IAPPopup::Start() { OnCurrencyNeeded.AddForLifeOf(this, &IAPPopup::Open); }

void IAPPopup::Open(MarketItemType::Currency currency) {
    shown = currency;
    isOpen = true;
    const size_t index = static_cast<size_t>(currency);
    // Leaves active just the category whose index equals the currency's value; a value past the
    // end of the list switches them all off.
    for (size_t i = 0; i < iAPSCategory.size(); ++i)
        if (GameObject* p = iAPSCategory[i].parent.get()) p->SetActive(i == index);
    const std::string name = MarketItemType::ToString(currency);
    if (Text* t = text.get()) t->text = name;
    if (GameObject* v = view.get()) v->SetActive(true);
    if (GameObject* c = card.get()) {
        // Growth restarts from nothing even when the card was still shrinking from a close.
        c->transform.localScale = {0, 0, 1};
        Tween::Scale(c->transform, {1, 1, 1}, 0.4f).SetIgnoreTimeScale().SetEase(Ease::OutBack);
    }
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    AnalyticsManager::SendCustomEvent("[window] " + lower + "_not_enough_popup_shown", "", true);
}

void IAPPopup::Close() {
    if (!isOpen) return;
    isOpen = false;
    // The callback can run 0.4 seconds later, when the popup may be gone, so it holds a Ref and
    // tests it first.
    Ref<IAPPopup> self = this;
    auto hide = [self] {
        // Gone once it has shrunk, unless it was opened again meanwhile.
        if (self && !self->isOpen && self->view) self->view->SetActive(false);
    };
    if (GameObject* c = card.get()) Tween::Scale(c->transform, {0, 0, 1}, 0.4f).SetIgnoreTimeScale().OnComplete(hide);
    else hide();
}

void IAPPopup::Inspect(nlohmann::json& out) const {
    out["isOpen"] = isOpen;
    out["shown"] = MarketItemType::ToString(shown);
    out["text"] = text ? nlohmann::json(text->text) : nlohmann::json(nullptr);
}
