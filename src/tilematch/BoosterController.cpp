/*
 * Runs the three boosters of a level: their presses, screen effects, refunds and tutorial. A press
 * goes through Booster::ActivateBonus to Boomerang, Shuffle or Eraser, which only send a request
 * event; the matching Active event then starts the flight effect and the usage report, and a
 * Denied event is the other outcome. Event connections are made at a stage's start or continue and
 * dropped at its end. The booster tutorial is one routine that runs on across several stages, so
 * StartGame leaves it alone while it is in process.
 */
#include "tilematch/BoosterController.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/AudioManager.h"
#include "shell/PrefKeys.h"
#include "shell/VibrationManager.h"
#include "shop/MarketIAP.h"
#include "tilematch/FieldController.h"
#include "tilematch/MahjongController.h"
#include "tilematch/MahjongGameManager.h"
#include "tilematch/Tile.h"

namespace {
// The order of the tutorial's three steps, which differs from the order of the names below.
constexpr int kTeachingOrder[] = {BoosterController::kShuffle, BoosterController::kBoomerang,
                                  BoosterController::kEraser};
// Indexed like the `boosters` array, so both must keep the same order.
constexpr const char* kNames[] = {"Boomerang", "Shuffle", "Eraser"};
constexpr float kTutorEffect = 0.3f;

void Play(const char* effect) {
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect(effect);
}
void Vibrate(int preset) {
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(preset);
}
nlohmann::json PathOf(const GameObject* g) { return g ? nlohmann::json(g->Path()) : nlohmann::json(nullptr); }
nlohmann::json PathOf(const Component* c) { return c ? nlohmann::json(c->gameObject.Path()) : nlohmann::json(nullptr); }
}  // namespace

void BoosterController::Bind(const Parts& parts) {
    // Without the vignette a booster's use would not show.
    assert(parts.vignette);
    for (size_t k = 0; k < boosters.size(); ++k) boosters[k].Bind(parts.boosters[k]);
    vignette = parts.vignette;
    boomerang = parts.boomerang;
    dice = parts.dice;
    eraser = parts.eraser;
    pointer = parts.pointer;
    hand_ = parts.hand;
    tutorPanel_ = parts.tutorPanel;
    tutorText = parts.tutorText;
    gameManager = parts.gameManager;
    bottomPans = {parts.bottomPans[0], parts.bottomPans[1]};
}

void BoosterController::Awake() {
    // The boosters need these before any press: `owner` runs their cooldowns, and `id` tells the
    // controller which one was refused or rewarded.
    for (int k = 0; k < 3; ++k) {
        boosters[static_cast<size_t>(k)].owner = this;
        boosters[static_cast<size_t>(k)].id = k;
    }
    auto bind = [this](int k, void (BoosterController::*action)()) {
        auto& b = boosters[static_cast<size_t>(k)];
        // A function that is already set is kept.
        if (!b.boosterFunctions) b.boosterFunctions = [this, action] { (this->*action)(); };
    };
    bind(kBoomerang, &BoosterController::Boomerang);
    bind(kShuffle, &BoosterController::Shuffle);
    bind(kEraser, &BoosterController::Eraser);
    // The effect objects stay hidden until their routine switches them on.
    for (auto* fx : {boomerang.get(), dice.get(), eraser.get(), vignette.get()})
        if (fx) fx->gameObject.SetActive(false);
}

void BoosterController::Start() {
    // Once for the scene: a pack bought in the premium shop recounts every stock.
    MarketIAP::OnIAPPurchaseComplete.AddForLifeOf(this, &BoosterController::RecountStocks);
    // The basic tutorial is done and the booster one is not: every button stays hidden until its
    // own tutorial step shows it. StartGame tests the same condition to choose between the
    // tutorial and normal play.
    if (PrefStore::HasKey(PrefKeys::TutorComplete) && !PrefStore::HasKey(PrefKeys::TutorBoosterComplete)) {
        for (auto& b : boosters)
            if (b.button) b.button->SetActive(false);
        if (bottomPans[0]) bottomPans[0]->SetActive(true);
        if (bottomPans[1]) bottomPans[1]->SetActive(false);
    }
}

void BoosterController::RecountStocks() {
    for (auto& b : boosters) b.CheckCount();
}

// Adds without clearing first, so EndGame must have emptied the list since the last call;
// otherwise every handler would run twice per event. EndGame is itself one of these handlers.
void BoosterController::Subscribe() {
    gameConnections_.push_back(OnBoosterEnd.Add(this, &BoosterController::BoosterEnd));
    gameConnections_.push_back(OnBoomerangDenied.Add(this, &BoosterController::BoomerangDenied));
    gameConnections_.push_back(OnShuffleDenied.Add(this, &BoosterController::ShuffleDenied));
    gameConnections_.push_back(OnEraserDenied.Add(this, &BoosterController::EraserDenied));
    gameConnections_.push_back(OnBoomerangActive.Add(this, &BoosterController::StartBoomerangEffect));
    gameConnections_.push_back(OnShuffleActive.Add(this, &BoosterController::StartShuffleEffect));
    gameConnections_.push_back(OnEraserActive.Add(this, &BoosterController::StartEraserEffect));
    gameConnections_.push_back(MahjongController::OnGameEnded.Add(this, &BoosterController::EndGame));
}

void BoosterController::InitAll() {
    for (auto& b : boosters) {
        b.InitBonus();
        b.PrepareAdButton();
    }
}

void BoosterController::StartGame() {
    Subscribe();
    if (PrefStore::HasKey(PrefKeys::TutorComplete) && !PrefStore::HasKey(PrefKeys::TutorBoosterComplete)) {
        // While the tutorial runs the stocks are not set up here, because InitAll would drop the
        // press listener that PointingStep waits for.
        if (!tutorInProcess) tutorial_ = StartRoutine(BoosterTutorial());
    } else {
        InitAll();
    }
}

void BoosterController::ReviveGame() {
    Subscribe();
    InitAll();
    StartRoutine(ContinueSequence());
}

void BoosterController::EndGame(bool state) {
    gameConnections_.clear();
    if (MahjongGameManager::gamesCount == 0) SetButtonsInteractable(false);
}

void BoosterController::SetButtonsInteractable(bool on) {
    for (auto& b : boosters) {
        // `_button` is filled by InitBonus; before that the component is looked up on the button
        // object.
        Button* button = b._button ? b._button.get() : (b.button ? b.button->GetComponent<Button>() : nullptr);
        if (button) button->interactable = on;
    }
}

// Starts the darkening and asks for the move. Nothing flies yet: the boomerang starts with
// OnBoomerangActive, which brings the two positions. Shuffle and Eraser work the same way.
void BoosterController::Boomerang() {
    RunVignette(0.3f, 1.5f);
    OnBoomerangRequested.Invoke();
}

void BoosterController::Shuffle() {
    RunVignette(0.3f, 3.4f);
    OnShuffleRequested.Invoke();
}

void BoosterController::Eraser() {
    RunVignette(0.3f, 1.5f);
    OnEraserRequested.Invoke();
}

bool BoosterController::ActivateBonus(int id) {
    if (id < 0 || id >= 3) return false;
    return boosters[static_cast<size_t>(id)].ActivateBonus();
}

void BoosterController::AdActivateBonus(int id) {
    if (id < 0 || id >= 3) return;
    auto& b = boosters[static_cast<size_t>(id)];
    // The video's use is first added to the saved stock and then spent: 0 becomes 1 and then 0
    // again. If no game is active, ActivateBonus returns early and the use stays in the stock.
    b.DenyBonus();
    b.ActivateBonus();
}

void BoosterController::AddBoosters() {
    // DenyBonus on a booster is simply one more use, so this gives one of each.
    for (auto& b : boosters) b.DenyBonus();
}

void BoosterController::DenyBonus(int id) {
    if (id < 0 || id >= 3) return;
    // The routine is stopped before the vignette is hidden, or its later steps would go on fading
    // an effect that was called off. The tweens run apart from the routine and need their own
    // kill.
    StopRoutine(vignette_);
    vignette_ = {};
    Tween::Kill(vignette->transform);
    Tween::Kill(*vignette);
    vignette->gameObject.SetActive(false);
    boosters[static_cast<size_t>(id)].DenyBonus();
    Shake(id);
}

void BoosterController::Refused(int id) { Shake(id); }

void BoosterController::Shake(int id) {
    Play("BoosterDenied");
    Vibrate(0);
    auto& b = boosters[static_cast<size_t>(id)];
    if (!b.button) return;
    Transform& t = b.button->transform;
    Tween::Kill(t, true);
    // Back to upright, so repeated refusals do not start from a half-turned button and leave it
    // tilted.
    t.localEulerAngles = Vector3::zero();
    Tween::ShakeRotation(t, 0.45f, {0, 0, 16}, 14, 0, true);
}

Vector3 BoosterController::ButtonWorld(int id) const {
    const auto& b = boosters[static_cast<size_t>(id)];
    if (!b.button) return transform.position();
    // The button's position is in pixels and the effects move in world units: at 100 pixels per
    // unit, x = 540 becomes 5.4. Without a button the controller's own position is used.
    return b.button->transform.position() / Screen::pixelsPerUnit;
}

void BoosterController::RunVignette(float alpha, float total) {
    // One vignette at a time: a new use replaces the running fade instead of fighting over the
    // same alpha.
    StopRoutine(vignette_);
    vignette_ = StartRoutine(Vignette(alpha, total));
}

Routine BoosterController::Vignette(float alpha, float total) {
    if (!vignette) co_return;
    // An older fade has to go before the alpha is reset, or it would keep writing to it.
    Tween::Kill(*vignette);
    vignette->gameObject.SetActive(true);
    vignette->color.a = 0;
    Tween::Alpha(*vignette, alpha, total / 3);
    // The total is split into three equal parts for fading in, holding and fading out: 1.5 seconds
    // gives 0.5 each.
    co_await Wait::Seconds(total / 3);
    co_await Wait::Seconds(total / 3);
    // The object may be destroyed during a wait, so it is tested again after it. The flight
    // effects below do the same.
    if (!vignette) co_return;
    Tween::Alpha(*vignette, 0, total / 3);
    co_await Wait::Seconds(total / 3);
    if (vignette) vignette->gameObject.SetActive(false);
}

void BoosterController::StartBoomerangEffect(Vector3 from, Vector3 to) {
    OnBoomerang.Invoke();
    Play("BoosterBoomerang");
    // A second use takes over the single boomerang object, so the earlier flight must stop before
    // it can move or hide it.
    StopRoutine(boomerangFx_);
    boomerangFx_ = StartRoutine(BoomerangEffect(from, to));
    // Without a game manager the stage is reported as 0.
    AnalyticsManager::SendBoosterUsage("Boomerang", gameManager ? gameManager->GetCurrentStage() : 0);
}

void BoosterController::StartShuffleEffect() {
    OnShuffle.Invoke();
    Play("BoosterShuffle");
    StopRoutine(shuffleFx_);
    shuffleFx_ = StartRoutine(ShuffleEffect());
    AnalyticsManager::SendBoosterUsage("Shuffle", gameManager ? gameManager->GetCurrentStage() : 0);
}

void BoosterController::StartEraserEffect(Vector3 from, Vector3 to) {
    OnEraser.Invoke();
    Play("BoosterEraser");
    StopRoutine(eraserFx_);
    eraserFx_ = StartRoutine(EraserEffect(from, to));
    AnalyticsManager::SendBoosterUsage("Eraser", gameManager ? gameManager->GetCurrentStage() : 0);
}

Routine BoosterController::BoomerangEffect(Vector3 from, Vector3 to) {
    if (!boomerang) co_return;
    Transform& t = boomerang->transform;
    // Ends tweens left from an earlier flight, among them the spin, which outlasts the flight.
    Tween::Kill(t);
    boomerang->gameObject.SetActive(true);
    t.SetPosition(ButtonWorld(kBoomerang));
    t.localEulerAngles = Vector3::zero();
    // Five turns in 2.6 seconds, longer than the whole flight of 0.7 + 0.36 + 0.7 = 1.76 seconds,
    // so the boomerang is still turning when it is hidden.
    Tween::Rotate(t, {0, 0, 360 * 5}, 2.6f, RotateMode::FullBeyond360);
    Tween::Move(t, from, 0.7f);
    co_await Wait::Seconds(0.7);
    Vibrate(4);
    if (!boomerang) co_return;
    // The legs go from the button to `from`, on to `to`, and back to the button, each wait
    // matching its tween. The button's position is read again for the way back.
    Tween::Move(boomerang->transform, to, 0.36f);
    co_await Wait::Seconds(0.36);
    Vibrate(4);
    if (!boomerang) co_return;
    Tween::Move(boomerang->transform, ButtonWorld(kBoomerang), 0.7f);
    co_await Wait::Seconds(0.7);
    Vibrate(4);
    if (boomerang) boomerang->gameObject.SetActive(false);
}

Routine BoosterController::ShuffleEffect() {
    co_await Wait::Seconds(0.3);
    if (!dice) co_return;
    Transform& t = dice->transform;
    Tween::Kill(t);
    dice->gameObject.SetActive(true);
    t.SetPosition(ButtonWorld(kShuffle));
    t.localEulerAngles = Vector3::zero();
    // The last run shrank the dice to nothing, so the scale has to be restored or the next throw
    // would be invisible.
    t.localScale = Vector3::one();
    Tween::Rotate(t, {0, 0, 360 * 2}, 1.2f, RotateMode::FullBeyond360);
    // The dice land on the parent's position, or on the origin when they have no parent.
    const Vector3 centre = t.parent() ? t.parent()->position() : Vector3::zero();
    Tween::Jump(t, centre, 0.7f, 1, 1.1f);
    co_await Wait::Seconds(1.1);
    Vibrate(5);
    if (!dice) co_return;
    if (auto* swirl = dice->gameObject.GetComponentInChildren<ParticleSystem>(true)) swirl->Play();
    // After the landing the dice rest for 0.7 seconds, swell a little for 0.3 and shrink away in
    // 0.5. With the delay and the jump before, the effect takes 0.3 + 1.1 + 0.7 + 0.3 + 0.5 = 2.9
    // seconds.
    co_await Wait::Seconds(0.7);
    if (!dice) co_return;
    Tween::Scale(dice->transform, {1.1f, 1.1f, 1}, 0.3f);
    co_await Wait::Seconds(0.3);
    if (!dice) co_return;
    Tween::Scale(dice->transform, Vector3::zero(), 0.5f);
    co_await Wait::Seconds(0.5);
    if (dice) dice->gameObject.SetActive(false);
}

// Flies the same three legs with the same times as the boomerang, but wipes and foams only on the
// middle one, between the two positions.
Routine BoosterController::EraserEffect(Vector3 from, Vector3 to) {
    if (!eraser) co_return;
    Transform& t = eraser->transform;
    Tween::Kill(t);
    eraser->gameObject.SetActive(true);
    t.SetPosition(ButtonWorld(kEraser));
    t.localEulerAngles = Vector3::zero();
    Tween::Move(t, from, 0.7f);
    co_await Wait::Seconds(0.7);
    Vibrate(7);
    if (!eraser) co_return;
    Tween::Move(eraser->transform, to, 0.36f);
    // Held as Refs because both are used again after the wait, when the eraser may be gone.
    Ref<Animation> wipe = eraser->gameObject.GetComponent<Animation>();
    Ref<ParticleSystem> suds = eraser->gameObject.GetComponentInChildren<ParticleSystem>(true);
    if (wipe) wipe->Restart();
    if (suds) suds->Play();
    co_await Wait::Seconds(0.36);
    if (suds) suds->Stop();
    if (wipe) wipe->Pause();
    if (!eraser) co_return;
    Tween::Move(eraser->transform, ButtonWorld(kEraser), 0.7f);
    co_await Wait::Seconds(0.7);
    if (eraser) eraser->gameObject.SetActive(false);
}

Routine BoosterController::ContinueSequence() {
    RunVignette(0.4f, 3.4f);
    // About a third of the vignette's 3.4 seconds, so the erase is asked for when the screen is
    // nearly at its darkest.
    co_await Wait::Seconds(1.1);
    // In memory only: the erase of a continue is free.
    ++boosters[kEraser].amount;
    // Sent directly and not through ActivateBonus, so the continue starts no cooldown and saves no
    // lower stock.
    OnEraserRequested.Invoke();
}

// Teaches one booster per step and spans stages: the first after a tap, the second after the next
// tap once that stage has ended, the third after two more taps once another has ended. The waits
// poll `tutorTaps_` and `stageEnded_`, which the two listeners below change.
Routine BoosterController::BoosterTutorial() {
    if (tutorInProcess) co_return;
    tutorInProcess = true;
    AnalyticsManager::SendTutorProgress("Mahjong_booster", "started");
    // Remembered now because PointingStep sets the pointer's alpha to 0 before fading it back to
    // this value.
    if (pointer) pointerAlpha_ = pointer->color.a;
    PrefStore::SetInt(PrefKeys::TutorBoosterStarted, 1);
    co_await Wait::Seconds(0.1);

    // The Shuffle is shown once the tray holds a tile whose partners it can bring.
    onStageEnd_ = MahjongController::OnGameEnded.Add(this, &BoosterController::NoteStageEnd);
    onTutorTap_ = Tile::OnTileSelected.Add(this, &BoosterController::CountTap);
    stageEnded_ = false;
    tutorTaps_ = 0;
    while (tutorTaps_ < 1 && !stageEnded_) co_await Wait::Seconds(0.1);
    co_await Wait::Seconds(0.3);  // the tile has landed in its slot
    // If the stage ended before this point, the first step is left out and the tutorial goes on
    // with the next.
    if (!stageEnded_) pointing_ = StartRoutine(PointingStep(kTeachingOrder[0]));
    while (!stageEnded_) co_await Wait::Seconds(0.1);

    co_await Wait::Seconds(0.1);
    // Counting starts afresh, so taps from the stage that just ended do not trigger the next step.
    tutorTaps_ = 0;
    while (tutorTaps_ < 1) co_await Wait::Seconds(0.1);
    // Cleared only after the new tap; from here the flag waits for the end of the stage now being
    // played.
    stageEnded_ = false;
    pointing_ = StartRoutine(PointingStep(kTeachingOrder[1]));
    while (!stageEnded_) co_await Wait::Seconds(0.1);
    // The last step waits for taps alone, so stage ends no longer matter.
    onStageEnd_.Disconnect();

    co_await Wait::Seconds(0.1);
    tutorTaps_ = 0;
    while (tutorTaps_ < 2) co_await Wait::Seconds(0.1);
    onTutorTap_.Disconnect();
    pointing_ = StartRoutine(PointingStep(kTeachingOrder[2]));
    // Saved as soon as the last step starts, without waiting for its press, so a run that ends
    // during that step does not bring the tutorial back.
    PrefStore::SetInt(PrefKeys::TutorBoosterComplete, 1);
    AnalyticsManager::SendTutorProgress("Mahjong_booster", "completed");
}

// Shows one booster with its text and pointer, holds until its button is pressed, then puts the
// screen back to normal play. The caller does not await it: the step runs beside BoosterTutorial
// and uses `pressed_`, `taught_` and the pointer, so two steps must not overlap.
Routine BoosterController::PointingStep(int id) {
    // An element of the controller's fixed array: it lives as long as this routine.
    Booster& b = boosters[static_cast<size_t>(id)];
    // Holds the tiles during the step, so the booster's button is the way on; the true at the end
    // releases them.
    Tile::OnFreeze.Invoke(false);
    for (auto& other : boosters) {
        // The other boosters are locked, as a press on one of them would not end this step.
        if (&other == &b || !other.button) continue;
        if (auto* button = other.button->GetComponent<Button>()) button->interactable = false;
    }
    Ref<GameObject> panel = tutorPanel_;
    // Lines are taken by the number of steps finished, not by booster id. With fewer lines than
    // steps, the old text stays.
    if (tutorText && taught_ < static_cast<int>(tutorLines.size()))
        tutorText->text = tutorLines[static_cast<size_t>(taught_)];
    if (panel) {
        panel->SetActive(true);
        panel->transform.localScale = Vector3::zero();
        Tween::Scale(panel->transform, Vector3::one(), kTutorEffect);
    }
    // Usable from the moment it shows: a press while the text still grows ends the step as well.
    if (b.button) b.button->SetActive(true);
    // Must come before the listener is added: it fills `_button` and removes every listener on it.
    b.InitBonus();
    pressed_ = false;
    if (b._button) {
        // A Ref, so the handler can tell whether the button still exists when the press comes.
        Ref<Button> pressedButton = b._button;
        b._button->onClick.AddListener(
            [this, pressedButton] {
                pressed_ = true;
                // Locked until the step ends: a second press would only be refused.
                if (pressedButton) pressedButton->interactable = false;
            },
            &pressed_, this);
    }
    co_await Wait::Seconds(kTutorEffect);

    Ref<Image> hand = hand_;
    // If the press came while the text was growing, the pointer is not brought up at all.
    if (pointer && !pressed_) {
        pointer->color.a = 0;
        if (hand) hand->color.a = 0;
        pointer->gameObject.SetActive(true);
    }
    if (pointer && b.button && !pressed_) {
        // Unlike the flight effects, the pointer takes the button's position unscaled.
        pointer->transform.SetPosition(b.button->transform.position());
        Tween::Alpha(*pointer, pointerAlpha_, kTutorEffect);
        if (hand) Tween::Alpha(*hand, 1, kTutorEffect);
    }
    if (pointer)
        if (auto* anim = pointer->gameObject.GetComponentInChildren<Animation>(true)) anim->Restart();
    while (!pressed_) co_await Wait::FixedStep();

    if (pointer) {
        Tween::Alpha(*pointer, 0, kTutorEffect);
        if (hand) Tween::Alpha(*hand, 0, kTutorEffect);
    }
    if (panel) Tween::Scale(panel->transform, Vector3::zero(), kTutorEffect);
    // Lets the fades finish before the panel and the pointer are switched off.
    co_await Wait::Seconds(kTutorEffect);
    co_await Wait::FixedStep();

    if (panel) panel->SetActive(false);
    if (pointer) pointer->gameObject.SetActive(false);
    // Removes the step's press listener and leaves only the normal activation, with the stock read
    // again from storage.
    b.InitBonus();
    ++taught_;
    // Undoes the lock on the other boosters from the start of the step.
    SetButtonsInteractable(true);
    Tile::OnFreeze.Invoke(true);
    // The release opens every tile; the cover rule closes the covered ones again.
    if (gameManager && gameManager->fieldController && gameManager->fieldController->mahjongController)
        gameManager->fieldController->mahjongController->ApplyCoverRule();
}

// Ends the tutorial at any point and clears what a half-done step may have left: the text panel,
// the pointer, hidden or locked buttons and held tiles.
void BoosterController::StopTutorial() {
    StopRoutine(tutorial_);
    // The step is a routine of its own, so stopping the tutorial alone would leave it waiting for
    // a press.
    StopRoutine(pointing_);
    tutorial_ = {};
    pointing_ = {};
    onTutorTap_.Disconnect();
    onStageEnd_.Disconnect();
    if (tutorText && tutorText->transform.parent()) tutorText->transform.parent()->gameObject.SetActive(false);
    if (pointer) pointer->gameObject.SetActive(false);
    for (auto& b : boosters) {
        // All three are shown, including those whose step never came, and InitBonus removes a
        // listener left by a stopped step.
        if (b.button) b.button->SetActive(true);
        b.InitBonus();
    }
    // Release first, cover rule second: the release opens covered tiles too, and the rule closes
    // them again.
    Tile::OnFreeze.Invoke(true);
    if (gameManager && gameManager->fieldController && gameManager->fieldController->mahjongController)
        gameManager->fieldController->mahjongController->ApplyCoverRule();
}

void BoosterController::Inspect(nlohmann::json& out) const {
    auto list = nlohmann::json::array();
    for (size_t k = 0; k < boosters.size(); ++k) {
        const auto& b = boosters[k];
        // The booster's name comes from the array position, so it is right even when no button is
        // bound and the path is null.
        list.push_back({{"name", kNames[k]},
                        {"amount", b.amount},
                        {"button", PathOf(b.button.get())},
                        {"blockPanel", PathOf(b.blockPanel.get())},
                        {"blocker", PathOf(b.blocker.get())},
                        {"adButton", PathOf(b.adButton.get())},
                        {"amountUI", PathOf(b.amountUI.get())},
                        {"_button", PathOf(b._button.get())},
                        {"deny", b.deny},
                        {"blockProcess", b.blockProcess}});
    }
    out["boosters"] = list;
    out["vignette"] = PathOf(vignette.get());
    out["boomerang"] = PathOf(boomerang.get());
    out["dice"] = PathOf(dice.get());
    out["eraser"] = PathOf(eraser.get());
    out["pointer"] = PathOf(pointer.get());
    out["tutorText"] = PathOf(tutorText.get());
    out["tutorLines"] = tutorLines;
    out["gameManager"] = PathOf(gameManager.get());
    out["bottomPans"] = {PathOf(bottomPans[0].get()), PathOf(bottomPans[1].get())};
    out["tutorInProcess"] = tutorInProcess;
}
