/*
 * Runs the casket's prize wheel from opening to payout. StartSpin picks the winning slot, Spin
 * pays the prize and empties the casket before the wheel moves, and Prize then presents what was
 * won. Meanwhile the wallet's counters are held at their old texts, which Update rewrites each
 * frame until RevealWallet shows the real amounts. The spinning_ flag blocks opening, closing and
 * a second spin until the sequence ends. Bind must supply the parts first, and bonuses must be
 * filled for a spin to start.
 */
#include "goals/CasketRoulette.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/AudioManager.h"
#include "shell/Bonus.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"

namespace {

void Sfx(const char* name) {
    if (AudioManager* audio = AudioManager::audioManager.get()) audio->PlayEffect(name);
}
}  // namespace

std::string CasketRoulette::ValueText(float value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string CasketRoulette::PrizeText(const Bonus& bonus) {
    return ValueText(bonus.bonusValue) + " " + bonus.bonusName + " gained!";
}

// Each label belongs to the portrait at the same index, hence the equal sizes. The asserts are
// compiled out when NDEBUG is defined; most later uses test for null as well.
void CasketRoulette::Bind(const Parts& parts) {
    // The wheel cannot be shown, spun or paid without these.
    assert(parts.portraitTexts.size() == parts.portraits.size());
    assert(parts.buttonSpin && parts.animator && parts.animateWinnerHolder);
    assert(parts.animateText && parts.particles && parts.panel);
    BindWheel(parts);
    portraitTexts.assign(parts.portraitTexts.begin(), parts.portraitTexts.end());
    buttonSpin = parts.buttonSpin;
    animator = parts.animator;
    animateWinnerHolder = parts.animateWinnerHolder;
    animateText = parts.animateText;
    particles = parts.particles;
    panel = parts.panel;
}

void CasketRoulette::Start() {
    if (GameObject* p = panel.get()) {
        // Full opacity is set while the panel is being hidden, so it does not depend on how the
        // scene left it.
        if (auto* g = p->GetComponent<CanvasGroup>()) g->alpha = 1;
        p->SetActive(false);
    }
    if (animator) animator->SetActive(false);
}

bool CasketRoulette::FillPortraits() {
    if (bonuses.empty()) return false;
    for (size_t k = 0; k < portraits.size(); ++k) {
        // Prizes repeat around the wheel when there are fewer of them than slots: with 5 prizes,
        // slot 7 shows prize 2. Spin uses the same remainder to choose what it pays, so the two
        // must change together.
        const Bonus* b = bonuses[k % bonuses.size()];
        // An empty entry leaves its slot as it was.
        if (!b) continue;
        if (Image* slot = portraits[k].get()) slot->sprite = b->image;
        if (k < portraitTexts.size())
            if (Text* t = portraitTexts[k].get()) t->text = ValueText(b->bonusValue);
    }
    return true;
}

void CasketRoulette::OpenRoulette() {
    if (spinning_) return;
    // Each spin turns from the rest: the wheel opens at zero.
    if (rotatingPoint) rotatingPoint->transform.localEulerAngles.z = 0;
    if (buttonSpin) buttonSpin->SetActive(true);
    if (buttonBack) buttonBack->SetActive(true);
    if (!FillPortraits()) Log::Warning("CasketRoulette: no prizes to show");
    GameObject* p = panel.get();
    if (!p) return;
    p->SetActive(true);
    // Must follow SetActive, since labels that are not active in the hierarchy are skipped.
    UprightLabels();
    WheelSpin::FadeIn(*p, WheelSpin::Clock::Game);
}

// Refused during a spin, which is why Prize starts the fade itself instead of calling this.
void CasketRoulette::CloseRoulette() {
    if (spinning_) return;
    StartRoutine(WheelSpin::FadeOut(panel, WheelSpin::Clock::Game, false));
}

void CasketRoulette::CloseRouletteButton() {
    if (spinning_) return;
    StartRoutine(WheelSpin::FadeOut(panel, WheelSpin::Clock::Game, true));
}

void CasketRoulette::StartSpin() {
    if (spinning_ || bonuses.empty()) return;
    AnalyticsManager::SendCustomEvent("RollGiftRoulette", "", false);
    // This is a slot on the wheel, not an index into bonuses; Spin maps it to a prize.
    winner = Random::Range(0, WheelSpin::kSlots);
    StartRoutine(Spin());
}

// The flag is raised before the first wait, so a second tap on the button is refused by StartSpin.
Routine CasketRoulette::Spin() {
    spinning_ = true;
    if (buttonBack) buttonBack->SetActive(false);
    if (buttonSpin) buttonSpin->SetActive(false);
    // The prize is paid before the wheel turns, in one commit with the emptied casket: a run that
    // ends during the spin keeps both, and one that ends before keeps neither.
    winnerId = bonuses[static_cast<size_t>(winner) % bonuses.size()];
    {
        // The inner block ends the batch before the first co_await, so the commit does not stay
        // open while the wheel turns.
        PrefStore::Batch batch;
        if (winnerId) {
            if (Wallet* wallet = Wallet::Instance.get()) {
                // Granted now, shown when the wheel has stopped on it.
                heldCoins_ = wallet->CoinsPan ? wallet->CoinsPan->text : std::string();
                heldGems_ = wallet->GemsPan ? wallet->GemsPan->text : std::string();
                // Both texts are copied before the grant, while they still show the old amounts.
                // From here Update keeps putting them back.
                holdWallet_ = true;
                wallet->GrantBonus(*winnerId, false);
            } else {
                Log::Warning("CasketRoulette: no wallet in this scene; the prize waits in the casket");
                // Leaves before the counter is reset, so the casket stays full and a later spin
                // can still pay.
                spinning_ = false;
                co_return;
            }
        }
        PrefStore::SetInt(PrefKeys::rewardedCouter, 0);
    }
    // Raised after the batch has closed, so listeners find the counter already reset.
    OnCasketEmptied.Invoke();

    // Varies only the angle passed to the wheel. The winner is already fixed and paid, so this
    // cannot change the prize.
    const int extra = Random::Range(-2, 3);
    WheelSpin spin(WheelSpin::TargetAngle(spinNum, extra, winner), &animationCurve, speedMod, Time::fixedDeltaTime,
                   maxSpinDuration);
    // Resumes when the turn is finished. The second callback keeps the amounts readable while the
    // wheel rotates.
    co_await WheelSpin::Turn(
        spin, rotatingPoint, upDownPointer, WheelSpin::Clock::Game, true, [] { Sfx("RouletteTick"); },
        [this] { UprightLabels(); });
    co_await Prize();
    spinning_ = false;
}

Routine CasketRoulette::Prize() {
    const Bonus* prize = winnerId;
    // An empty prize entry was not granted and held no counters, so there is nothing to show.
    if (!prize) co_return;
    if (animateText) animateText->text = PrizeText(*prize);
    if (animateWinnerHolder) animateWinnerHolder->sprite = prize->image;
    AnalyticsManager::SendAdsChest(prize->bonusType, prize->bonusValue);
    Sfx("RouletteWin");
    StartRoutine(WheelSpin::FadeOut(panel, WheelSpin::Clock::Game, false));
    co_await Wait::Seconds(1);
    if (GameObject* a = animator.get()) {
        a->SetActive(true);
        if (auto* clip = a->GetComponent<Animation>()) clip->Play("Show");
        if (particles) particles->Play();
    }
    co_await Wait::Seconds(0.5f);
    co_await Wait::Seconds(1);
    // Paid when the spin began; the sound marks the moment it shows.
    const bool currency = prize->bonusType == BonusType::CurrencyCoins || prize->bonusType == BonusType::CurrencyGems;
    Sfx(currency ? "Coins" : "BonusToBackPack");
    RevealWallet();
    co_await Wait::Seconds(1);
    if (animator) animator->SetActive(false);
    // Cleared before the panel is switched off: should that stop this routine, the flag would
    // otherwise stay set and block every later opening. Spin clears it too, which covers the
    // return without a prize.
    spinning_ = false;
    if (panel) panel->SetActive(false);
}

void CasketRoulette::Update() {
    // Rewritten every frame, so a redraw by the wallet during the spin does not give the prize
    // away.
    if (holdWallet_) {
        if (Wallet* wallet = Wallet::Instance.get()) {
            if (wallet->CoinsPan) wallet->CoinsPan->text = heldCoins_;
            if (wallet->GemsPan) wallet->GemsPan->text = heldGems_;
        }
        // A wheel that went before its prize showed leaves the counters true.
        if (!spinning_) RevealWallet();
    }
}

// Cancels the holder's world rotation: under a holder turned by 90 degrees the label gets a local
// angle of -90 and stands upright.
void CasketRoulette::UprightLabels() {
    for (const auto& label : portraitTexts) {
        Text* t = label.get();
        if (!t || !t->gameObject.activeInHierarchy()) continue;
        Transform* holder = t->transform.parent();
        const float turned = holder ? holder->eulerAngles().z : 0;
        t->transform.localEulerAngles.z = -turned;
    }
}

// Reads the wallet's current amounts instead of adding the prize to the held texts, so other
// changes made during the spin show too. The flag makes a repeated call harmless.
void CasketRoulette::RevealWallet() {
    if (!holdWallet_) return;
    holdWallet_ = false;
    if (Wallet* wallet = Wallet::Instance.get()) {
        if (wallet->CoinsPan) wallet->CoinsPan->text = Wallet::CounterText(wallet->coins);
        if (wallet->GemsPan) wallet->GemsPan->text = Wallet::CounterText(wallet->gems);
    }
}

void CasketRoulette::Inspect(nlohmann::json& out) const {
    PrizeWheel::Inspect(out);
    nlohmann::json amounts = nlohmann::json::array();
    // Missing labels are written as null, so positions in the list still match the slots.
    for (const auto& t : portraitTexts) amounts.push_back(t ? nlohmann::json(t->text) : nullptr);
    out["portraitTexts"] = amounts;
    nlohmann::json prizes = nlohmann::json::array();
    for (const Bonus* b : bonuses) prizes.push_back(b ? nlohmann::json(b->bonusName) : nullptr);
    out["bonuses"] = prizes;
    out["buttonSpin"] = UiInspect::PathOf(buttonSpin.get());
    out["animator"] = UiInspect::PathOf(animator.get());
    out["animateWinnerHolder"] = UiInspect::PathOf(animateWinnerHolder.get());
    out["animateText"] = UiInspect::PathOf(animateText.get());
    out["particles"] = UiInspect::PathOf(particles.get());
    out["winnerId"] = winnerId ? nlohmann::json(winnerId->bonusName) : nullptr;
}
