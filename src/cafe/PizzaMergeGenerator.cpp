/*
 * An oven that is filled by the pizza itself rather than by a tap. When OnReadyToBaking offers a
 * meal, TryHookMeal pulls it in and Baking hands it to the base station as fakeMeal, so the usual
 * cooking process times it and shows it when done. A tap then only releases that same pizza for
 * serving. currentMeal, inProgress and mealReady together tell whether the oven is taken.
 */
#include "cafe/PizzaMergeGenerator.h"

#include <nlohmann/json.hpp>

#include "cafe/MealManager.h"
#include "cafe/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/AudioManager.h"
#include "shell/Tweening.h"
#include "shell/VibrationManager.h"

void PizzaMergeGenerator::DayStarted() {
    if (pizzaPivot) pizzaPivotOriginPos = pizzaPivot->transform.position();
    MergeGenerator::DayStarted();
    onReadyToBaking_ = MealManager::OnReadyToBaking.Add(this, &PizzaMergeGenerator::TryHookMeal);
}

void PizzaMergeGenerator::DayFinished() {
    MergeGenerator::DayFinished();
    onReadyToBaking_.Disconnect();
}

void PizzaMergeGenerator::TryHookMeal(MealManager* meal) {
    // A baked pizza waiting to come out still occupies the oven.
    if (!meal || inProgress || mealReady || meal->isBaking || currentMeal) return;
    // The pivot may have been moved since, so it returns to its place at the day's start and the
    // hop aims at the same spot each time.
    if (pizzaPivot) pizzaPivot->transform.SetPosition(pizzaPivotOriginPos);
    Vector3 target = pizzaPivot ? pizzaPivot->transform.position() : transform.position();
    Tweening::Jump(meal->transform, target, 0.2f, 0.2f);
    Tweening::LocalRotate(meal->transform, {30.6f, 0, 0}, 0.2f);
    currentMeal = meal;
    meal->isBaking = true;
    // Untouchable until a tap on the oven takes it out: raw or half-baked it must not be served.
    meal->inOven = true;
    meal->SetTouch(false);
    StartRoutine(Baking());
}

// Keeps the pizza on the moving pivot frame by frame until the time runs out, the pizza or pivot
// is gone, or currentMeal changes.
Routine PizzaMergeGenerator::HoldOnPivot(Ref<MealManager> pizza, float seconds) {
    float left = seconds;
    while (left > 0 && pizza && currentMeal == pizza && pizzaPivot) {
        co_await Wait::EndOfFrame();
        // Checked again because any of these may have changed during the wait.
        if (!pizza || currentMeal != pizza || !pizzaPivot) break;
        pizza->transform.SetPosition(pizzaPivot->transform.position());
        co_await Wait::Frame();
        left -= Time::deltaTime;
    }
    // Released only if it is still this pizza, so another one taken in meanwhile is not dropped.
    if (currentMeal == pizza) currentMeal = nullptr;
}

Routine PizzaMergeGenerator::Baking() {
    co_await Wait::Frame();
    // Lets the 0.2 s hop land before the pizza leaves its work space, which then counts as free.
    co_await Wait::Seconds(0.2f);
    Ref<MealManager> pizza = currentMeal;
    if (!pizza) co_return;
    pizza->transform.SetParent(nullptr, true);
    // A big oven keeps the pizza in view, held 2 s beyond the cooking time: 5 s of baking gives 7
    // s. Otherwise it is hidden until GenerateProcess activates fakeMeal at the end.
    if (bigOven) StartRoutine(HoldOnPivot(pizza, generateTime + 2));
    else pizza->gameObject.SetActive(false);
    fakeMeal = &pizza->gameObject;
    StartWorking();
    co_await Wait::Seconds(0.2f);
    if (bigOven) co_await Wait::Seconds(1.2f);
    // The baked look: the pizza meal's own picture (the raw base is the dough's rolled-out picture).
    if (SpriteManager* sm = SpriteManager::Instance; sm && pizza && pizza->mainSprite)
        pizza->mainSprite->sprite = sm->GetMealSpriteWithMealType(MealManager::Pizza);
}

void PizzaMergeGenerator::OnTap() {
    // Without this check the base class would start cooking in an empty oven.
    if (!mealReady) return;
    MergeGenerator::OnTap();
}

// Nothing is copied and no work space is sought, unlike in the base class: the baked pizza itself
// is the product.
void PizzaMergeGenerator::GenerateMealBase() {
    AudioManager::Effect("ItemMove");
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(0);
    if (fakeMeal) {
        fakeMeal->transform.localEulerAngles = {0, 0, 0};
        // Out of the oven: now it can be served.
        if (auto* pizza = fakeMeal->GetComponent<MealManager>()) {
            pizza->inOven = false;
            // A pizza in the middle of an ingredient clip gets its touch back from
            // GenerateAnimationFinished instead.
            if (!pizza->isAnimated) pizza->SetTouch(true);
            if (currentMeal.get() == pizza) currentMeal = nullptr;
        }
    }
    mealReady = false;
}

void PizzaMergeGenerator::Inspect(nlohmann::json& out) const {
    MergeGenerator::Inspect(out);
    out["pizzaPivot"] = pizzaPivot ? nlohmann::json(pizzaPivot->Path()) : nlohmann::json(nullptr);
    out["currentMeal"] = currentMeal ? nlohmann::json(currentMeal->gameObject.Path()) : nlohmann::json(nullptr);
    out["bigOven"] = bigOven;
    out["pizzaPivotOriginPos"] = {pizzaPivotOriginPos.x, pizzaPivotOriginPos.y, pizzaPivotOriginPos.z};
}
