/*
 * Declares the price component that other code reaches through Instance or the PriceList
 * interface, with the authored prices held apart from the current ones.
 */
#pragma once
#include <string>

#include "cafe/ProductData.h"
#include "engine/core/Component.h"
#include "engine/core/ResetOnEngineReset.h"
#include "shop/PriceList.h"

// The meal and ingredient prices, kept in a JSON file in the data folder so upgrades last.
class MealCostManeger : public Component, public PriceList {
    TC_COMPONENT(MealCostManeger)
public:
    static inline Ref<MealCostManeger> Instance;

    // Authored values until the first LoadData, the player's current prices afterwards.
    ProductData productData;

    static std::string FolderPath();
    static std::string FilePath();

    void LoadData();
    int GetMealCost(int mealId) const override;
    int GetIngredientCost(int ingId) const override;
    void UpgradeMealCost(int mealId, int bonusCost) override;
    void UpgradeIngredientCost(int ingId, int bonusCost);

    // Content preparation only.
    void LoadDataInspector();
    void SaveField();
    void Generate() { LoadData(); }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Save();
    void WriteAuthored(const std::string& reason);
    // Copy made by the first LoadData; its list lengths decide whether a saved file fits.
    ProductData authored_;
    // Guards that copy: later loads must not take it again.
    bool loaded_ = false;
    static inline const ResetOnEngineReset resets_{Instance};
};
