/*
 * Handles one booster button from press to cooldown. A press checks the stock, runs the
 * controller's function, then saves the lowered count and may start the Blocker countdown. Refunds
 * and purchases raise the stock and set `deny`, the flag that makes a running countdown stop
 * early. Routines run on `owner`, and the video's reward comes back through it by `id`, so both
 * must be set before the button is used.
 */
#include "tilematch/Booster.h"

#include <cassert>

#include "ads/AdManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/BoosterStock.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "shell/VibrationManager.h"
#include "tilematch/BoosterController.h"
#include "tilematch/MahjongController.h"

void Booster::Bind(const Parts& parts) {
    // A booster cannot be pressed, blocked or offered for a video without these.
    assert(parts.button && parts.blockPanel && parts.blocker && parts.adButton && parts.amount);
    button = parts.button;
    blockPanel = parts.blockPanel;
    blocker = parts.blocker;
    adButton = parts.adButton;
    amountUI = parts.amount;
}

// The button object's name doubles as the key of the saved stock, so renaming the object would
// point at another stock.
std::string Booster::Key() const { return button ? button->name : std::string(); }

void Booster::ShowAmount() {
    if (amountUI) amountUI->text = std::to_string(amount);
}

void Booster::InitBonus() {
    if (blockPanel) blockPanel->SetActive(false);
    const std::string key = Key();
    amount = ReadBoosterStock(key.c_str());
    ShowAmount();
    if (button && !_button) _button = button->GetComponent<Button>();
    if (_button) {
        // This may run many times for one button; without the removal each run would add another
        // activation per press. It also drops listeners added by others, who must add theirs after
        // this call.
        _button->onClick.RemoveAllListeners();
        _button->onClick.AddListener([this] { ActivateBonus(); }, this, owner.get());
        _button->interactable = true;
    }
    if (amount == 0 && adButton) adButton->SetActive(true);
}

bool Booster::ActivateBonus() {
    if (!MahjongController::gameActive) return false;
    PrepareAdButton();
    if (amount <= 0) {
        if (adButton)
            Tweening::LocalJump(adButton->transform, adButton->transform.localPosition, 0.1f,
                                0.03f * Screen::pixelsPerUnit);
        if (owner) owner->Refused(id);
        return false;
    }
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(4);
    // Runs before the stock is lowered. If the action is refused during this very call, a stock of
    // 3 goes to 4 through DenyBonus and back to 3 here, so nothing is lost.
    if (boosterFunctions) boosterFunctions();
    --amount;
    ShowAmount();
    PrefStore::SetInt(Key(), amount);
    // The cooldown applies only once the saved day is above 2.
    if (PrefStore::GetInt(PrefKeys::Day, 0) > 2 && owner) owner->StartRoutine(Blocker());
    return true;
}

void Booster::DenyBonus() {
    deny = true;
    ++amount;
    ShowAmount();
    PrefStore::SetInt(Key(), amount);
}

void Booster::CheckCount() {
    // With no saved value the count in memory stays.
    amount = PrefStore::GetInt(Key(), amount);
    ShowAmount();
    // New stock during a cooldown frees the button at once; `deny` then lets the waiting Blocker
    // routine end.
    if (amount > 0 && blockProcess) {
        if (_button) _button->interactable = true;
        deny = true;
        if (blockPanel) blockPanel->SetActive(false);
        if (adButton) adButton->SetActive(false);
    }
}

void Booster::PrepareAdButton() {
    if (!adButton) return;
    auto* tap = adButton->GetComponent<Button>();
    auto* look = adButton->GetComponent<CanvasGroup>();
    AdManager* ads = AdManager::Instance.get();
    const auto placement = RewardedVideoAdTypeFromName("Add" + Key());
    const bool ready = ads && placement && ads->IsRewardedReady();
    if (tap) {
        // Called again and again, so the old tap handler goes first; otherwise one tap would ask
        // for several videos.
        tap->onClick.RemoveAllListeners();
        tap->interactable = ready;
        if (ready) {
            // The handler keeps copies and a Ref instead of `this`: the reward may arrive much
            // later, and it is dropped if the controller is gone by then.
            Ref<BoosterController> controller = owner;
            const int boosterId = id;
            const RewardedVideoAdType adType = *placement;
            tap->onClick.AddListener([controller, boosterId, adType] {
                AdManager* manager = AdManager::Instance.get();
                if (!manager) return;
                manager->SetRewardFunction(
                    [controller, boosterId] {
                        if (controller) controller->AdActivateBonus(boosterId);
                    },
                    nullptr);
                manager->ShowRewarded(adType);
            });
        }
    }
    if (look) look->alpha = ready ? 1.f : 0.6f;
}

// Real time: the block runs on while an ad or the pause panel has stopped the game.
Routine Booster::Blocker() {
    // One countdown at a time, as a use during a running cooldown must not start a second.
    if (blockProcess) co_return;
    blockProcess = true;
    if (_button) _button->interactable = false;
    PrepareAdButton();
    if (adButton) adButton->SetActive(true);
    if (blockPanel) blockPanel->SetActive(true);
    if (blocker) blocker->fillAmount = 1;
    // The fill is set after each second with the old i: 30/30 after the first, 15/30 after the
    // sixteenth, 1/30 after the last. `deny` is looked at between waits, so an early end can come
    // up to a second late.
    for (int i = kCooldownSeconds; i >= 1 && !deny; --i) {
        co_await Wait::Realtime(1);
        if (deny) break;
        if (blocker) blocker->fillAmount = static_cast<float>(i) / kCooldownSeconds;
    }
    blockProcess = false;
    if (_button) _button->interactable = true;
    deny = false;
    if (blockPanel) blockPanel->SetActive(false);
    // With an empty stock the ad button stays, as the way to get another use.
    if (adButton && amount > 0) adButton->SetActive(false);
}
