/*
 * Runs one cooking station from the scene's start to the close of the day. Start reads the stored
 * purchases to unlock the station, hide it or leave it locked, and Unlock subscribes it to the
 * day's events. Once DayStarted has run, a tap on a main station starts GenerateProcess, which
 * sets mealReady when the cooking time is over, and a later tap calls GenerateMealBase to put a
 * copy on a free work space. A tap on an ingredient station adds ingId to the meal on its first
 * work space, either at once or when its clip ends. The flags inProgress and mealReady carry the
 * state between these steps.
 */
#include "cafe/MergeGenerator.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "cafe/Client.h"
#include "cafe/CookingTimer.h"
#include "cafe/MealManager.h"
#include "cafe/MergeGameManager.h"
#include "cafe/PizzaDough.h"
#include "cafe/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/ui/TapArea.h"
#include "shell/AudioManager.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "shell/VibrationManager.h"
#include "townsfolk/DialogPlayer.h"

namespace {
nlohmann::json PathOf(const GameObject* g) { return g ? nlohmann::json(g->Path()) : nlohmann::json(nullptr); }
// The meal on a work space: what was put there first.
MealManager* MealOn(GameObject* space) {
    // A space whose first child is no meal, such as a dough ball, gives null just like an empty
    // one, so callers need a single check.
    if (!space || space->transform.children().empty()) return nullptr;
    return space->transform.children().front()->GetComponent<MealManager>();
}
// Children already being destroyed do not count, so a space can be refilled while its old meal is
// still attached. A null space is never free.
bool IsFree(GameObject* space) {
    if (!space) return false;
    for (const auto& child : space->transform.children())
        if (!child->IsDestroying()) return false;
    return true;
}
}  // namespace

void MergeGenerator::Bind(const Parts& parts) {
    assert(parts.product && parts.timer);  // a machine shows neither its product nor its time without them
    // The bound product is kept apart from fakeMeal so that DayStarted can put it back if fakeMeal
    // is unset by then.
    product_ = parts.product;
    fakeMeal = parts.product;
    timer = parts.timer;
}

void MergeGenerator::Awake() { tap_ = GetComponent<TapArea>(); }

void MergeGenerator::SetTouch(bool on) {
    if (tap_) tap_->SetEnabled(on);
}

void MergeGenerator::Start() {
    // Taps stay off until the day starts or IsPurchased reveals the station.
    SetTouch(false);
    if (tap_) tap_->onPress.AddForLifeOf(this, &MergeGenerator::OnTap);
    SpriteManager* sm = SpriteManager::Instance;
    // A station bought since the last first-purchase demonstration waits, locked, for the
    // demonstration to reveal it; every other owned station is simply there.
    const bool owned = PrefStore::HasKey((ownedWith.empty() ? gameObject.name : ownedWith) +
                                         PrefKeys::Suffix::purchased);
    // PurchaseToday counts by its presence, not its value. The unlocked key uses the station's own
    // name even when ownedWith names another item, so two stations that come with one purchase are
    // each revealed and remembered separately.
    const bool awaitsDemo = owned && !isDefault && PrefStore::HasKey(PrefKeys::PurchaseToday) &&
                            !PrefStore::HasKey(gameObject.name + PrefKeys::Suffix::unlocked);
    if (isDefault || (owned && !awaitsDemo)) {
        Unlock();
    } else if (!isMain) {
        // An ingredient station that works without a clip stays visible while locked; one with a
        // clip is hidden.
        if (generateWithAnimation) gameObject.SetActive(false);
        if (sm) sm->SetIngredientNullValue(ingId);
    } else {
        if (subGenerator) subGenerator->gameObject.SetActive(false);
        gameObject.SetActive(false);
        if (!duplicate && sm) sm->SetMealNullValue(mealId);
    }
    // This comes after Unlock, which may have just found the animator. One found later is
    // subscribed in IsPurchased.
    if (animator) animator->onClipEnd.AddForLifeOf(this, &MergeGenerator::OnClipEnd);
}

// doActivate has to be settled before this call: when it is false the station is unlocked and
// remembered but never hears the day start. Default stations store no key, since Start unlocks
// them without looking for one.
void MergeGenerator::Unlock() {
    isUnlocked = true;
    if (placeLocker) placeLocker->SetActive(false);
    if (!isDefault) PrefStore::SetInt(gameObject.name + PrefKeys::Suffix::unlocked, 1);
    if (doActivate) {
        onStartDay_ = MergeGameManager::StartDay.Add(this, &MergeGenerator::DayStarted);
        onLastClientLeft_ = Client::LastClientLeaved.Add(this, &MergeGenerator::DayFinished);
    }
    if (!animator) animator = gameObject.GetComponentInChildren<Animation>(true);
}

void MergeGenerator::DayStarted() {
    tappable = true;
    // A sub-station stays untouchable until GenerateProcess has something ready on it.
    if (!subGen) SetTouch(true);
    if (isMain && !fakeMeal && product_) fakeMeal = product_;
    if (automatic) StartWorking();
    if (mealId == MealManager::Coffee) {
        usableWorkSpaces = PrefStore::GetInt(PrefKeys::CoffeeSpots, defaultUsableWorkSpaces);
    } else if (mealId == MealManager::Waffle || mealId == MealManager::ChocoWaffle || mealId == MealManager::Pizza) {
        int tenths = PrefStore::GetInt(PrefKeys::WaffleCookTime, -1);
        // The time is stored in tenths of a second, so 15 becomes 1.5 s. A missing, zero or
        // negative value leaves generateTime as it was set.
        if (tenths > 0) generateTime = static_cast<float>(tenths) / 10.f;
    }
    onStartDay_.Disconnect();
    onDialogState_ = DialogPlayer::OnDialogState.Add(this, &MergeGenerator::DialogSet);
}

// Only the flag changes, not the tap area, so a clip or cooldown that has switched touch off keeps
// it off after the dialog.
void MergeGenerator::DialogSet(bool state) { tappable = !state; }

// This does not look at inProgress, so a caller must not start a second run over one still going.
void MergeGenerator::StartWorking() { StartRoutine(GenerateProcess()); }

void MergeGenerator::StartWorkSubGen() { StartWorking(); }

void MergeGenerator::OnTap() {
    if (!tappable || Time::timeScale == 0) return;
    // Raised for each accepted tap, even when the station then finds nothing to do.
    OnClicked.Invoke();
    if (!isMain) {
        MealManager* meal = MealOn(GetWorkspace());
        if (!meal || meal->CheckIngredient(ingId)) return;
        if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(0);
        if (generateWithAnimation) {
            // Station and meal are both locked for the length of the clip, and
            // GenerateAnimationFinished releases them. With no animator there is no clip end to
            // wait for, so it is called directly.
            SetTouch(false);
            meal->isAnimated = true;
            meal->SetTouch(false);
            if (animator) animator->Play("Start");
            else GenerateAnimationFinished();
            return;
        }
        AudioManager::Effect("ItemMove");
        if (Transform* slot = meal->AddIngredientWithFloating(ingId, 0.3f)) {
            // The slot is moved to the station and then hops to its place on the meal, in the same
            // 0.3 s that was passed to AddIngredientWithFloating.
            slot->SetPosition(transform.position());
            Tweening::LocalJump(*slot, {0, 0, 0}, 0.3f, 0.7f);
        }
        return;
    }
    // An idle, empty sub-station takes the tap first, even if this station has a meal ready. Once
    // the sub-station is working or holds its product, taps fall through to the checks below.
    if (subGenerator && !subGenerator->inProgress && !subGenerator->mealReady) {
        subGenerator->StartWorking();
        if (subGenerator->animator) subGenerator->animator->Play("Start");
        if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(0);
        return;
    }
    if (mealReady) {
        GenerateMealBase();
        return;
    }
    // A station with a sub-station never starts its own cooking from a tap.
    if (!inProgress && !subGenerator) {
        StartWorking();
        if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(0);
    }
}

void MergeGenerator::OnClipEnd(std::string clip) {
    // Main stations play a "Start" clip too, from GenerateProcess, so the clip name alone is not
    // enough.
    if (!isMain && generateWithAnimation && clip == "Start") GenerateAnimationFinished();
}

void MergeGenerator::GenerateAnimationFinished() {
    SetTouch(true);
    if (animator) animator->Play("Idle");
    // The meal is looked up again because it may have left the space during the clip; in that case
    // only the station is released.
    if (MealManager* meal = MealOn(GetWorkspace())) {
        meal->AddIngredient(ingId);
        meal->isAnimated = false;
        meal->SetTouch(true);
    }
    // Rest switches the touch restored above off again for the cooldown.
    if (cooldown > 0) StartRoutine(Rest());
}

// DayFinished stops this routine before switching touch off, so a cooldown cut short by closing
// time cannot turn it back on.
Routine MergeGenerator::Rest() {
    SetTouch(false);
    if (timer) {
        timer->ShowTimer();
        timer->StartTimer(cooldown);
    }
    co_await Wait::Seconds(cooldown);
    SetTouch(true);
}

Routine MergeGenerator::GenerateProcess() {
    // Tea needs a free usable space before it starts. Without one the routine ends before
    // inProgress is set, so the next tap can try again. With 3 usable spaces but 2 in the list,
    // just those 2 are checked.
    if (mealId == MealManager::Tea) {
        bool free = false;
        for (int i = 0; i < usableWorkSpaces && i < static_cast<int>(workSpace.size()); ++i)
            free = free || IsFree(workSpace[static_cast<size_t>(i)]);
        if (!free) co_return;
    }
    inProgress = true;
    // A dough ball is no cooking: its own move sounds when it lands.
    if (!generateWithAnimation) AudioManager::Effect("CookStart");
    if (workTween) {
        // The last run's wobble is killed first so that two tweens do not drive the same
        // transform.
        working_.Kill();
        working_ = workTween(transform);
    }
    if (animator) animator->Play("Start");
    if (timer) {
        timer->ShowTimer();
        timer->StartTimer(generateTime);
    }
    co_await Wait::Seconds(generateTime);
    if (mealId != MealManager::Coffee)
        if (auto* fx = gameObject.GetComponentInChildren<ParticleSystem>(true)) {
            fx->gameObject.SetActive(true);
            fx->Play();
        }
    if (animator) animator->Play("End");
    if (fakeMeal) {
        fakeMeal->SetActive(true);
        if (mealId == MealManager::Coffee || mealId == MealManager::Ramen || mealId == MealManager::Tea)
            if (auto* fog = fakeMeal->GetComponentInChildren<Animation>(true)) {
                fog->gameObject.SetActive(true);
                fog->Play("Fog");
                if (auto* sr = fog->gameObject.GetComponentInChildren<SpriteRenderer>(true)) {
                    // The fog's own opacity is remembered, set to zero and faded back: at 0.6 it
                    // goes from 0 to 0.6 in 0.8 s.
                    float alpha = sr->color.a;
                    sr->color.a = 0;
                    Tweening::TweenAlphaTo(*sr, alpha, 0.8f);
                }
            }
    }
    if (generateTime != 0) working_.Pause();
    // Both flags must be settled before GenerateMealBase below, which clears mealReady and may
    // start the next run.
    inProgress = false;
    mealReady = true;
    if (!generateWithAnimation) AudioManager::Effect("ProductReady");
    if (subGen) SetTouch(true);
    // Stations of this kind put their product out without a tap. If no space is free, mealReady
    // stays set and a later tap tries again.
    if (generateWithAnimation) GenerateMealBase();
}

void MergeGenerator::GenerateMealBase() {
    GameObject* space = nullptr;
    // The search runs from the last usable space down to the first: with 3 usable out of 4 listed
    // it tries indexes 2, 1 and 0.
    for (int i = std::min(usableWorkSpaces, static_cast<int>(workSpace.size())) - 1; i >= 0; --i)
        if (IsFree(workSpace[static_cast<size_t>(i)])) {
            space = workSpace[static_cast<size_t>(i)];
            break;
        }
    // Leaving here keeps mealReady and the shown product, so nothing is lost when the counter is
    // full.
    if (!space || !mealTemplate) return;
    AudioManager::Effect("ItemMove");
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(0);
    if (subGen) SetTouch(false);
    // The copy starts where the shown product stood, so the product itself seems to move to the
    // space.
    Vector3 from = fakeMeal ? fakeMeal->transform.position() : transform.position();
    if (fakeMeal) fakeMeal->SetActive(false);
    GameObject* copy = mealTemplate(space->transform);
    copy->transform.SetPosition(from);
    if (!generateWithAnimation) Tweening::LocalJump(copy->transform, {0, 0, 0}, 0.3f, 0.7f);
    else copy->transform.localPosition = {0, 0, 0};
    if (auto* meal = copy->GetComponent<MealManager>()) {
        SpriteManager* sm = SpriteManager::Instance;
        meal->InitMeal(mealId, sm ? sm->GetMealSpriteWithMealType(mealId) : nullptr);
    } else if (auto* dough = copy->GetComponent<PizzaDough>()) {
        dough->Init();
    }
    lastOutput_ = copy;
    mealReady = false;
    // mealReady is already false here, so an automatic station begins its next round with clean
    // state.
    if (automatic) StartWorking();
}

void MergeGenerator::DayFinished() {
    // Routines stop first, since a cooking or cooldown still waiting could otherwise turn touch on
    // after closing.
    StopAllRoutines();
    onDialogState_.Disconnect();
    onLastClientLeft_.Disconnect();
    SetTouch(false);
}

// More than a query: it reveals a station that is owned but not yet unlocked, and returns true
// only when it did so. Outside the morning doActivate is cleared and Unlock is not called, so no
// unlocked key is stored and the station stays out of the day's events.
bool MergeGenerator::IsPurchased(bool isMorning) {
    auto deactivate = [this] {
        doActivate = false;
        if (subGenerator) subGenerator->doActivate = false;
    };
    if (!isMorning) deactivate();
    if (!PrefStore::HasKey((ownedWith.empty() ? gameObject.name : ownedWith) + PrefKeys::Suffix::purchased) ||
        isUnlocked) {
        deactivate();
        return false;
    }
    if (subGenerator) subGenerator->gameObject.SetActive(true);
    gameObject.SetActive(true);
    if (placeLocker) placeLocker->SetActive(false);
    SetTouch(true);
    // Revealed before the day opens, the station takes part in it like any owned one.
    if (isMorning) {
        Animation* before = animator;
        Unlock();
        // Start has subscribed to an animator it already had. Only one that Unlock has just found
        // is added, or OnClipEnd would run twice for each clip.
        if (animator && animator.get() != before) animator->onClipEnd.AddForLifeOf(this, &MergeGenerator::OnClipEnd);
    }
    if (SpriteManager* sm = SpriteManager::Instance) {
        if (isMain) sm->SetMealPurchased(mealId);
        else sm->SetIngredientPurchased(ingId);
    }
    return true;
}

void MergeGenerator::Inspect(nlohmann::json& out) const {
    out["isMain"] = isMain;
    nlohmann::json spaces = nlohmann::json::array();
    for (const auto& w : workSpace) spaces.push_back(PathOf(w));
    out["workSpace"] = spaces;
    out["placeLocker"] = PathOf(placeLocker);
    // A function has no readable form, so only whether it is set is written.
    out["mealTemplate"] = static_cast<bool>(mealTemplate);
    out["subGenerator"] = subGenerator ? PathOf(&subGenerator->gameObject) : nlohmann::json(nullptr);
    out["timer"] = timer ? PathOf(&timer->gameObject) : nlohmann::json(nullptr);
    out["mealId"] = mealId;
    out["ingId"] = ingId;
    out["generateTime"] = generateTime;
    out["inProgress"] = inProgress;
    out["mealReady"] = mealReady;
    out["automatic"] = automatic;
    out["duplicate"] = duplicate;
    out["generateWithAnimation"] = generateWithAnimation;
    out["subGen"] = subGen;
    out["defaultUsableWorkSpaces"] = defaultUsableWorkSpaces;
    out["usableWorkSpaces"] = usableWorkSpaces;
    out["isUnlocked"] = isUnlocked;
    out["doActivate"] = doActivate;
    out["tappable"] = tappable;
    out["isDefault"] = isDefault;
    out["fakeMeal"] = PathOf(fakeMeal);
    out["animator"] = animator ? PathOf(&animator->gameObject) : nlohmann::json(nullptr);
    out["cooldown"] = cooldown;
}
