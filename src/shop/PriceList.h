#pragma once
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Component;

// The meal and ingredient prices as the market sees them: it shows them and raises a meal's price at
// an upgrade. The cafe's price list implements this and registers itself while it lives; the market
// sits below the cafe and cannot name it.
class PriceList {
public:
    virtual int GetMealCost(int mealId) const = 0;
    virtual int GetIngredientCost(int ingId) const = 0;
    virtual void UpgradeMealCost(int mealId, int bonusCost) = 0;

    // The registered list, or null once its owner is gone (or none registered).
    static PriceList* Current() { return owner_ ? current_ : nullptr; }
    static void Register(Component& owner, PriceList& list) {
        owner_ = &owner;
        current_ = &list;
    }
    static void Unregister(const PriceList& list) {
        if (current_ == &list) {
            owner_ = nullptr;
            current_ = nullptr;
        }
    }

protected:
    ~PriceList() = default;

private:
    static inline Ref<Component> owner_;
    static inline PriceList* current_ = nullptr;
    static inline const ResetOnEngineReset resets_{owner_, current_};
};
