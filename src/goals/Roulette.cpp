/*
 * Runs the wheel that gives one townsperson affection. Opening it fills the slots with portraits
 * and offers the reward button; when that button's ad action fires, StartSpin draws the winner,
 * Spin turns the wheel to that slot, and Prize pays and plays the winner's flight. spinning_ is
 * set from the start of Spin until Prize is nearly over and holds off closing, refilling and a
 * second spin. Prize reads the winner from the slot's sprite, so portraits must not change between
 * draw and prize.
 */
#include "goals/Roulette.h"

#include <cassert>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "ads/RewardButton.h"
#include "cafe/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInspect.h"
#include "shell/AudioManager.h"
#include "shell/Tweening.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/ClientsPanel.h"

namespace {

void Sfx(const char* name) {
    if (AudioManager* audio = AudioManager::audioManager.get()) audio->PlayEffect(name);
}
// Canvas pixels of the winner's flight down off the wheel (five UI units).
constexpr float kWinnerDrop = 500;

void SetGroup(CanvasGroup* g, float alpha, bool interactable) {
    if (!g) return;
    g->alpha = alpha;
    g->interactable = interactable;
    g->blocksRaycasts = interactable;
}

// The number after the last "_" of a townsperson's name, or −1.
int NumberOf(const std::string& name) {
    const size_t cut = name.rfind('_');
    // "Client_" has nothing after the cut and gives -1, as does "Client_2b"; "Client_12" gives 12.
    if (cut == std::string::npos || cut + 1 >= name.size()) return -1;
    const std::string digits = name.substr(cut + 1);
    for (char c : digits)
        if (c < '0' || c > '9') return -1;
    // Six digits at most keep the value inside an int for atoi.
    return digits.size() > 6 ? -1 : std::atoi(digits.c_str());
}
}  // namespace

GameObject* Roulette::panel() const {
    Transform* parent = transform.parent();
    return parent ? &parent->gameObject : nullptr;
}

void Roulette::Bind(const Parts& parts) {
    // The wheel cannot be shown, spun or paid without these.
    assert(parts.rouletteActivator && parts.rouletteBlockedPan && parts.clientsPanel);
    assert(parts.heartOverflow && parts.rewardButton && parts.winnerCopy && parts.winnerPortrait);
    BindWheel(parts);
    rouletteActivator = parts.rouletteActivator;
    rouletteBlockedPan = parts.rouletteBlockedPan;
    clientsPanel = parts.clientsPanel;
    heartOverflow = parts.heartOverflow;
    rewardButton = parts.rewardButton;
    winnerCopy = parts.winnerCopy;
    winnerPortrait_ = parts.winnerPortrait;
}

void Roulette::Start() {
    if (rewardButton) rewardButton->adAction.AddListener(this, &Roulette::StartSpin);
    if (clientsPanel) clientsPanel->OnOpened.AddForLifeOf(this, &Roulette::TryInit);
    if (GameObject* p = panel()) {
        if (auto* g = p->GetComponent<CanvasGroup>()) g->alpha = 1;
        p->SetActive(false);
    }
    if (winnerCopy) winnerCopy->SetActive(false);
}

bool Roulette::FillPortraits() {
    ClientsAffection* records = ClientsAffection::Instance;
    const std::vector<std::string> names = records ? records->GetKnownClients() : std::vector<std::string>{};
    if (names.empty()) return false;
    SpriteManager* sprites = SpriteManager::Instance;
    for (size_t k = 0; k < portraits.size(); ++k) {
        Image* slot = portraits[k].get();
        if (!slot) continue;
        // Fewer names than slots repeat in order: three names fill eight slots as 0, 1, 2, 0, 1,
        // 2, 0, 1.
        const std::string& name = names[k % names.size()];
        if (const Sprite* s = sprites ? sprites->GetClientSprite(name) : nullptr) slot->sprite = s;
        else Log::WarningOnce("Roulette: no sprite for \"" + name + "\"");
    }
    return true;
}

// The two groups are opposites: the shown one takes the touches, the hidden one lets them through.
void Roulette::SetControl(bool canSpin) {
    SetGroup(rouletteActivator.get(), canSpin ? 1.f : 0.f, canSpin);
    SetGroup(rouletteBlockedPan.get(), canSpin ? 0.f : 1.f, !canSpin);
}

void Roulette::TryInit() {
    if (spinning_) return;
    if (FillPortraits() && SpriteManager::Instance) {
        // TryInit also runs when the clients panel opens, while the wheel itself may be hidden;
        // the button is set up only in an active hierarchy.
        if (rewardButton && gameObject.activeInHierarchy()) rewardButton->Init();
        SetControl(true);
    } else {
        SetControl(false);
    }
}

void Roulette::OpenRoulette() {
    GameObject* p = panel();
    if (!p) return;
    // Each spin turns from the rest: the wheel opens at zero.
    if (rotatingPoint) rotatingPoint->transform.localEulerAngles.z = 0;
    // Has to come before TryInit, which skips the reward button while the wheel is inactive.
    p->SetActive(true);
    if (buttonBack) buttonBack->SetActive(true);
    if (rewardButton) rewardButton->gameObject.SetActive(true);
    TryInit();
    WheelSpin::FadeIn(*p, WheelSpin::Clock::Real);
}

// Fades the wheel out but leaves its panel active, unlike CloseRouletteButton, which switches the
// panel off after the fade.
void Roulette::CloseRoulette() {
    if (spinning_) return;
    StartRoutine(WheelSpin::FadeOut(panel(), WheelSpin::Clock::Real, false));
}

void Roulette::CloseRouletteButton() {
    if (spinning_) return;
    StartRoutine(WheelSpin::FadeOut(panel(), WheelSpin::Clock::Real, true));
}

void Roulette::StartSpin() {
    if (spinning_) return;
    if (clientsPanel) clientsPanel->MarkUseRoulette();
    // Drawn before the wheel moves: the turn only leads to a result already settled.
    winner = Random::Range(0, WheelSpin::kSlots);
    StartRoutine(Spin());
}

void Roulette::Tick() { Sfx("RouletteTick"); }

Routine Roulette::Spin() {
    spinning_ = true;
    if (buttonBack) buttonBack->SetActive(false);
    if (rewardButton) rewardButton->gameObject.SetActive(false);
    const int extra = Random::Range(-2, 3);
    WheelSpin spin(WheelSpin::TargetAngle(spinNum, extra, winner), &animationCurve, speedMod, Time::fixedDeltaTime,
                   maxSpinDuration);
    co_await WheelSpin::Turn(spin, rotatingPoint, upDownPointer, WheelSpin::Clock::Real, false, [this] { Tick(); });
    co_await Prize();
    spinning_ = false;
}

Routine Roulette::Prize() {
    const size_t slot = static_cast<size_t>(winner);
    Image* picture = slot < portraits.size() ? portraits[slot].get() : nullptr;
    const Sprite* face = picture ? picture->sprite : nullptr;
    // The sprite's name is the key to the affection record, so a sprite whose name has no record
    // pays nothing.
    winnerName = face ? face->name : "";
    winnerId = NumberOf(winnerName);
    ClientsAffection* records = ClientsAffection::Instance;
    if (records && records->IsClientExists(winnerName)) {
        // One point past the next hundred; the record takes at most a heart at a time.
        records->AddClientAffection(winnerName, records->ClientAffectionUntilHeart(winnerName) + 1, false);
        // Saved before the flight starts, so the prize does not depend on the animation reaching
        // its end.
        records->SaveData();
    } else {
        Log::Warning("Roulette: the winning slot shows no townsperson with a record");
    }
    Sfx("RouletteWin");

    // The winner lifts off the wheel and drops toward the album while the wheel fades away.
    Ref<GameObject> copy = winnerCopy;
    if (copy && picture) {
        copy->SetActive(true);
        copy->transform.SetPosition(picture->transform.position());
        // The prize before shrank the copy to nothing, so its size is put back first.
        copy->transform.localScale = {1, 1, 1};
        if (winnerPortrait_) winnerPortrait_->sprite = face;
        // Read after SetPosition, so the drop is measured from the winning slot: a local y of 200
        // ends at -300.
        Vector3 down = copy->transform.localPosition;
        down.y -= kWinnerDrop;
        Tweening::Scale(copy->transform, {2, 2, 1}, 1, true);
        Tweening::LocalMove(copy->transform, down, 1, true);
    }
    // Not awaited, so the fade runs beside the flight; the panel itself stays active until the end
    // of this routine.
    StartRoutine(WheelSpin::FadeOut(panel(), WheelSpin::Clock::Real, false));
    co_await Wait::Realtime(1);
    co_await Wait::Realtime(0.5f);
    if (copy) {
        if (heartOverflow) {
            Transform* at = winnerPortrait_ ? &winnerPortrait_->transform : &copy->transform;
            heartOverflow->transform.SetPosition(at->position());
            heartOverflow->Emit(heartOverflow->burstCount);
        }
        Tweening::Scale(copy->transform, {0, 0, 1}, 0.5f, true);
    }
    if (clientsPanel) clientsPanel->ShowProgressForce();
    co_await Wait::Realtime(1);
    if (copy) copy->SetActive(false);
    // Cleared here and not only in Spin, because TryInit returns at once while it is set.
    spinning_ = false;
    TryInit();
    // Comes last: TryInit needs the panel still active to set up the reward button.
    if (GameObject* p = panel()) p->SetActive(false);
}

void Roulette::Inspect(nlohmann::json& out) const {
    PrizeWheel::Inspect(out);
    out["rouletteActivator"] = UiInspect::PathOf(rouletteActivator.get());
    out["rouletteBlockedPan"] = UiInspect::PathOf(rouletteBlockedPan.get());
    out["clientsPanel"] = UiInspect::PathOf(clientsPanel.get());
    out["heartOverflow"] = UiInspect::PathOf(heartOverflow.get());
    out["rewardButton"] = UiInspect::PathOf(rewardButton.get());
    out["winnerId"] = winnerId;
    out["winnerName"] = winnerName;
}
