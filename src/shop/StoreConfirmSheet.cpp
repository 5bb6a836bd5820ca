/*
 * Turns the first button press, or the sheet's own destruction, into exactly one call of `choice`.
 * Bind ties each button to a result, and Answer drops every call after the first. Awake and
 * OnDestroy keep `showing` pointed at the live sheet.
 */
#include "shop/StoreConfirmSheet.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {
Ref<StoreConfirmSheet> showing;
const ResetOnEngineReset resets{showing};

}  // namespace

void StoreConfirmSheet::Awake() { showing = this; }

void StoreConfirmSheet::OnDestroy() {
    // A sheet that goes unanswered (its scene or the run ends) answers cancel: nothing was bought.
    going_ = true;
    if (!answered_) Answer(Store::Result::Cancel);
    // A newer sheet may have taken the place already, and its registration must stay.
    if (showing.get() == this) showing = nullptr;
}

StoreConfirmSheet* StoreConfirmSheet::Showing() { return showing.get(); }

void StoreConfirmSheet::Bind() {
    const std::pair<Button*, Store::Result> buttons[] = {{buyButton.get(), Store::Result::Success},
                                                         {cancelButton.get(), Store::Result::Cancel},
                                                         {failButton.get(), Store::Result::Failure}};
    for (const auto& [button, result] : buttons)
        if (button) {
            const Store::Result r = result;
            button->onClick.AddListener([this, r] { Answer(r); }, this, this);
        }
}

void StoreConfirmSheet::Answer(Store::Result result) {
    if (answered_) return;
    answered_ = true;
    // The callback is moved out before it is called, so it no longer depends on the sheet's
    // member. Destroy is skipped when the answer comes from OnDestroy, where the object is already
    // going.
    auto answer = std::move(choice);
    choice = nullptr;
    if (!going_) GameObject::Destroy(&gameObject);
    if (answer) answer(result);
}

void StoreConfirmSheet::Inspect(nlohmann::json& out) const {
    out["productId"] = productId;
    out["price"] = priceText ? nlohmann::json(priceText->text) : nlohmann::json(nullptr);
    out["answered"] = answered_;
}
