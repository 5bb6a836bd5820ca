/*
 * Draws the chain of cafes and leads the player from a cafe's button through the unlock menu to
 * the coming-soon panel. Bind has to come first, as the menu methods use its references unchecked.
 * OpenMap then runs Init once, which gives a click only to a locked cafe right after an unlocked
 * one. That click opens the menu, whose button tests the wallet's balances against the cafe's
 * prices and either says what is missing or moves on.
 */
#include "goals/MapController.h"

#include <cassert>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "goals/CafeMapLock.h"
#include "shell/AudioManager.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "shell/Wallet.h"

// Only notEnough and a cafe's cafeMapLock may be null here; buttonSprites is not set by this call.
void MapController::Bind(const Parts& parts) {
    // No cafe can be shown or unlocked without these.
    assert(parts.comingSoonPanel && parts.unlockPanel && parts.unlockButton && parts.unlockCafeName);
    assert(parts.unlockCafeIcon && parts.unlockText);
    // Binding again replaces the chain instead of adding to it.
    cafes.clear();
    for (const Parts::Cafe& cafe : parts.cafes) {
        assert(cafe.button && cafe.marker);
        cafes.push_back({cafe.cafeMapLock, cafe.button, cafe.marker});
    }
    comingSoonPanel = parts.comingSoonPanel;
    unlockPanel = parts.unlockPanel;
    unlockButton = parts.unlockButton;
    unlockCafeName = parts.unlockCafeName;
    unlockCafeIcon = parts.unlockCafeIcon;
    unlockText = parts.unlockText;
    notEnough = parts.notEnough;
    if (notEnough) notEnough->gameObject.SetActive(false);
}

void MapController::OpenMap() {
    if (!init) Init();
}

void MapController::Init() {
    // The stored flag makes this a one-time step. It runs before the loop reads the locks, since
    // the second cafe is offered only once the first is unlocked.
    if (PrefStore::GetInt(PrefKeys::FirstInitMap, 0) <= 0) {
        if (!cafes.empty() && cafes[0].cafeMapLock) cafes[0].cafeMapLock->SetUnlocked(true);
        PrefStore::SetInt(PrefKeys::FirstInitMap, 1);
    }
    for (size_t i = 0; i < cafes.size(); ++i) {
        Button* button = cafes[i].button.get();
        CafeMapLock* lock = cafes[i].cafeMapLock;
        if (!button || !lock) {
            Log::Warning("cafe map: cafe " + std::to_string(i) + " has no button or no asset");
            continue;
        }
        // Without this a second Init would add the click twice, and a cafe unlocked since would
        // keep its own.
        button->onClick.RemoveAllListeners();
        // With only cafe 0 unlocked, cafes 0, 1 and 2 get looks 2, 1 and 0. A cafe whose
        // predecessor has no asset stays at 0, without a click.
        int look = 0;
        if (lock->isUnlocked()) {
            look = 2;
        } else if (i > 0 && cafes[i - 1].cafeMapLock && cafes[i - 1].cafeMapLock->isUnlocked()) {
            look = 1;
            button->onClick.AddListener([this, i] { OpenUnlockMenu(cafes[i]); }, this, this);
        }
        // When buttonSprites is too short for the look, the marker keeps the picture it has.
        if (Image* marker = cafes[i].marker.get())
            if (look < static_cast<int>(buttonSprites.size())) marker->sprite = buttonSprites[look];
    }
    init = true;
}

// The cafe must be an element of cafes itself, not a copy, because its index is worked out from
// its address.
void MapController::OpenUnlockMenu(Cafes& cafe) {
    CafeMapLock* lock = cafe.cafeMapLock;
    if (!lock) return;
    unlockPanel->SetActive(true);
    std::string cost = lock->cafeName + " unlock cost:\n";
    for (const CafeMapLock::Resouces& r : lock->resoucesNeeded)
        cost += std::to_string(r.value) + " " + MarketItemType::ToString(r.currency) + "\n";
    unlockText->text = cost;
    // Clears the refusal left from an earlier try, perhaps at another cafe.
    if (notEnough) notEnough->gameObject.SetActive(false);
    unlockCafeName->text = lock->cafeName;
    unlockCafeIcon->sprite = lock->image;
    // The one button serves each cafe in turn, so the previous cafe's listener has to go first.
    unlockButton->onClick.RemoveAllListeners();
    // The menu keeps the cafe by its place in the chain, not by a reference into the list.
    const size_t index = static_cast<size_t>(&cafe - cafes.data());
    unlockButton->onClick.AddListener(
        [this, index] {
            if (index < cafes.size()) UnlockCafe(cafes[index]);
        },
        this, this);
}

void MapController::UnlockCafe(Cafes& cafe) {
    CafeMapLock* lock = cafe.cafeMapLock;
    if (!lock) return;
    Wallet* wallet = Wallet::Instance.get();
    // Stops at the first price not covered, so one shortage is named at a time; holding exactly
    // the price is enough.
    for (const CafeMapLock::Resouces& r : lock->resoucesNeeded) {
        // The currency's enum value serves as the wallet's index. Without a wallet the balance
        // counts as 0, so a price above 0 is refused.
        const int held = wallet ? wallet->GetCurrency(static_cast<int>(r.currency)) : 0;
        if (held >= r.value) continue;
        // Said in words as well: the pulse alone read as a tap that did nothing.
        if (notEnough) {
            notEnough->text = std::string("Not enough ") +
                              (r.currency == MarketItemType::Currency::Coins ? "coins" : "gems");
            notEnough->gameObject.SetActive(true);
        }
        if (AudioManager* audio = AudioManager::audioManager.get()) audio->PlayEffect("Deny");
        Transform& form = unlockText->transform;
        // A tap during a pulse starts no second one. The end callback sets the scale to exactly 1,
        // which this comparison needs for the next pulse.
        if (form.localScale.x == 1 && form.localScale.y == 1) {
            Tweening::PingPongScale(form, {0.2f, 0.2f, 0}, 1, [&form] {
                form.localScale = {1, 1, 1};
            }).SetIgnoreTimeScale();
        }
        return;
    }
    unlockPanel->SetActive(false);
    OpenComingSoonPanel();
}

void MapController::OpenComingSoonPanel() { comingSoonPanel->SetActive(true); }

void MapController::Inspect(nlohmann::json& out) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Cafes& c : cafes)
        list.push_back({{"cafeMapLock", c.cafeMapLock ? nlohmann::json(c.cafeMapLock->cafeName) : nlohmann::json()},
                        {"button", UiInspect::PathOf(c.button.get())},
                        {"isUnlocked", c.cafeMapLock && c.cafeMapLock->isUnlocked()}});
    out["cafes"] = list;
    nlohmann::json sprites = nlohmann::json::array();
    for (const Sprite* s : buttonSprites) sprites.push_back(s ? nlohmann::json(s->name) : nlohmann::json());
    out["buttonSprites"] = sprites;
    out["comingSoonPanel"] = UiInspect::PathOf(comingSoonPanel.get());
    out["unlockPanel"] = UiInspect::PathOf(unlockPanel.get());
    out["unlockButton"] = UiInspect::PathOf(unlockButton.get());
    out["unlockCafeName"] = UiInspect::PathOf(unlockCafeName.get());
    out["unlockCafeIcon"] = UiInspect::PathOf(unlockCafeIcon.get());
    out["unlockText"] = UiInspect::PathOf(unlockText.get());
    out["init"] = init;
}
