/*
 * Runs the panel that offers to continue a lost stage. ShowPanel opens it and starts a timed
 * sequence that brings in the wallet and, if a video is ready, the free offer. Both buttons end in
 * Continue, which hides the panel, tells the listeners and has the game manager revive the stage.
 * Two flags guard the taps: shown_ is true from ShowPanel to HidePanel, and busy_ is set while an
 * attempt runs and cleared by the next ShowPanel or by a video without reward.
 */
#include "tilematch/MahjongFail.h"

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"
#include "tilematch/BoosterController.h"
#include "tilematch/MahjongGameManager.h"
#include "tilematch/ParticleCopy.h"

namespace {
constexpr const char* kShow = "Show";
nlohmann::json PathOf(const GameObject* g) { return g ? nlohmann::json(g->Path()) : nlohmann::json(nullptr); }
nlohmann::json PathOf(const Component* c) { return c ? nlohmann::json(c->gameObject.Path()) : nlohmann::json(nullptr); }

// Hiding plays the same "Show" clip backwards, so one clip serves both ways. A missing animation
// is skipped.
void Replay(Animation* anim, bool backward = false) {
    if (!anim) return;
    if (backward) anim->PlayBackward(kShow);
    else anim->Play(kShow);
}
}  // namespace

// Fills just the references that were left unset, so those assigned beforehand are kept.
void MahjongFail::Awake() {
    if (!panelAnimation) panelAnimation = GetComponent<Animation>();
    if (outOfGems && !outOfGemAnim) outOfGemAnim = outOfGems->GetComponent<Animation>();
    if (gemsWallet && !gemsWalletAnim) gemsWalletAnim = gemsWallet->GetComponent<Animation>();
    if (gemsWallet && !gemsWalletText) gemsWalletText = gemsWallet->GetComponentInChildren<Text>(true);
    ShowGems(Gems());
}

int MahjongFail::Gems() const {
    // Without a wallet object the saved count is used, and PaidContinueButton writes to the same
    // key in that case.
    return Wallet::Instance ? Wallet::Instance->gems : PrefStore::GetInt(PrefKeys::Gems, 0);
}

void MahjongFail::ShowGems(int gems) {
    if (gemsWalletText) gemsWalletText->text = Wallet::CounterText(gems);
}

void MahjongFail::ShowPanel(MahjongGameManager* manager) {
    gameManager = manager;
    busy_ = false;
    shown_ = true;
    // A hide from the last closing may still be waiting out its half second.
    StopRoutine(hide_);
    gameObject.SetActive(true);
    if (auto* group = GetComponent<CanvasGroup>()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    ShowGems(Gems());
    StartRoutine(ShowSequence());
}

Routine MahjongFail::ShowSequence() {
    if (darkBG) darkBG->color = Color(0, 0, 0, 0);
    if (outOfGems) outOfGems->SetActive(false);
    if (gemsWallet) gemsWallet->SetActive(false);
    Replay(panelAnimation.get());
    co_await Wait::Seconds(0.7);
    if (gemsWallet) {
        gemsWallet->SetActive(true);
        Replay(gemsWalletAnim.get());
    }
    // Readiness is asked once, 0.7 s after opening. A video that becomes ready later is not
    // offered until the panel is shown again.
    if (outOfGems && AdManager::Instance && AdManager::Instance->IsRewardedReady()) {
        outOfGems->SetActive(true);
        Replay(outOfGemAnim.get());
    }
    if (darkBG) Tween::Alpha(*darkBG, 0.65f, 0.7f);
}

void MahjongFail::HidePanel() {
    // Cleared first, so both buttons refuse taps while the closing animation is still playing.
    shown_ = false;
    if (auto* group = GetComponent<CanvasGroup>()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    Replay(panelAnimation.get(), true);
    if (darkBG) Tween::Alpha(*darkBG, 0, 0.5f);
    Replay(gemsWalletAnim.get(), true);
    // The offer may not have been shown at all, and then there is nothing to play back.
    if (outOfGems && outOfGems->activeSelf()) Replay(outOfGemAnim.get(), true);
    StopRoutine(hide_);
    hide_ = StartRoutine(HideLater(0.5f));
}

Routine MahjongFail::HideLater(float seconds) {
    co_await Wait::Seconds(seconds);
    // Looks at shown_ again after the wait, so that a panel reopened in the meantime stays on.
    if (!shown_) gameObject.SetActive(false);
}

void MahjongFail::PaidContinueButton() {
    if (busy_ || !shown_) return;
    const int gems = Gems();
    // With 9 gems the wallet just hops and nothing is charged; busy_ stays false, so the player
    // can tap again. With 10 the payment goes through and leaves 0.
    if (gems < kPrice) {
        if (gemsWallet) {
            Transform& t = gemsWallet->transform;
            // The earlier jump is ended before localPosition is read, since the new jump takes its
            // target from there.
            Tween::Kill(t, true);
            Tween::Jump(t, t.localPosition, 0.03f * Screen::pixelsPerUnit, 1, 0.1f, Space::Local);
        }
        return;
    }
    // Stays set after the payment until the next ShowPanel, so a second tap cannot charge twice.
    busy_ = true;
    AnalyticsManager::SendRevive(gameManager ? gameManager->GetCurrentStage() : 0, true);
    // Through the wallet, so that its next save keeps the payment.
    if (Wallet::Instance) Wallet::Instance->ChangeGems(-kPrice, true);
    else PrefStore::SetInt(PrefKeys::Gems, gems - kPrice);
    ShowGems(Gems());
    Continue(true);
}

void MahjongFail::FreeContinueButton() {
    if (busy_ || !shown_) return;
    AdManager* ads = AdManager::Instance.get();
    if (!ads) return;
    busy_ = true;
    // The callbacks can run after the panel is gone, so they hold a Ref and test it instead of
    // using `this`.
    Ref<MahjongFail> self = this;
    // The continue is reported and raised only once the video has rewarded; a closed or failed
    // video continues nothing and the panel takes taps again (the ad manager restarts the time).
    auto retry = [self] {
        // After a reward HidePanel has cleared shown_, so a closing report that follows it does
        // not unlock the buttons.
        if (self && self->shown_) self->busy_ = false;
    };
    ads->SetRewardFunction(
        [self] {
            if (!self) return;
            AnalyticsManager::SendRevive(self->gameManager ? self->gameManager->GetCurrentStage() : 0, false);
            self->Continue(false);
        },
        retry, retry);
    ads->ShowRewarded(RewardedVideoAdType::MahjongRevive);
}

// The panel is hidden first, so listeners of OnRevive and the revived stage already find it closed
// to taps.
void MahjongFail::Continue(bool paid) {
    HidePanel();
    OnRevive.Invoke(paid);
    if (gameManager) gameManager->Revive();
    Splash(!paid);
}

// After a video the copy starts at the offer and hangs under the panel's parent, so it is not
// switched off with the panel half a second later. After a payment it starts at the template's
// place, under the panel itself. Without an offer object or a parent, the template's position and
// the panel are used instead.
void MahjongFail::Splash(bool atAdBlock) {
    if (!gemsSplash) return;
    Transform* parent = transform.parent();
    Vector3 at = atAdBlock && outOfGems ? outOfGems->transform.position() : gemsSplash->transform.position();
    PlayParticleCopy(*gemsSplash, "GemsSplash", atAdBlock && parent ? parent : &transform, at);
}

void MahjongFail::Inspect(nlohmann::json& out) const {
    out["panelAnimation"] = PathOf(panelAnimation.get());
    out["darkBG"] = PathOf(darkBG.get());
    out["outOfGems"] = PathOf(outOfGems.get());
    out["gemsWallet"] = PathOf(gemsWallet.get());
    out["boosterController"] = PathOf(boosterController.get());
    out["gameManager"] = PathOf(gameManager.get());
    out["gemsSplash"] = PathOf(gemsSplash.get());
    // Remains true after a successful continue, until the panel is shown again.
    out["busy"] = busy_;
}
