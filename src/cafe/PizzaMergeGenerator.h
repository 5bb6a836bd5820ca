#pragma once
#include "cafe/MergeGenerator.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class MealManager;

// The pizza oven: takes a topped pizza, bakes it, and shows it baked for serving.
class PizzaMergeGenerator : public MergeGenerator {
    TC_COMPONENT(PizzaMergeGenerator)
public:
    Ref<GameObject> pizzaPivot;
    Ref<MealManager> currentMeal;
    bool bigOven = true;
    Vector3 pizzaPivotOriginPos;

    void DayStarted() override;
    void DayFinished() override;
    void OnTap() override;
    void GenerateMealBase() override;
    void TryHookMeal(MealManager* meal);

    void Inspect(nlohmann::json& out) const override;

private:
    Routine Baking();
    Routine HoldOnPivot(Ref<MealManager> pizza, float seconds);
    Connection onReadyToBaking_;  // through the day
};
