#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnEngineReset.h"

class Animation;
class GameObject;
class SpriteRenderer;
class TapArea;
struct Sprite;

// A meal on the counter: the ingredients it carries, drawn in layered slots; a tap offers it to
// the client (a raw pizza goes to the oven instead).
class MealManager : public Component {
    TC_COMPONENT(MealManager)
public:
    // The values index the table in TypeName, so both must change together.
    enum mealType { Waffle = 0, Coffee = 1, ChocoWaffle = 2, Pizza = 3, Soda = 4, Ramen = 5, Tea = 6 };
    static bool IsDrink(int type) { return type == Coffee || type == Soda || type == Tea; }
    static const char* TypeName(int type);

    // What the meal's prefab made.
    struct Parts {
        SpriteRenderer* mainSprite = nullptr;
        std::vector<SpriteRenderer*> spritsIng;  // the topping slots, drawn in layers
        SpriteRenderer* plate = nullptr;         // under a waffle, or the bowl of a ramen
        GameObject* shadow = nullptr;            // a drink stands without one
    };
    void Bind(const Parts& parts);

    static inline Event<MealManager*> OnReadyToBaking;
    static inline Event<> OnMealServed;
    static inline Event<> OnMealTrashed;

    mealType _type = Waffle;
    std::vector<Ref<SpriteRenderer>> spritsIng;
    Ref<SpriteRenderer> mainSprite;
    std::function<GameObject*(Transform& parent)> package;
    std::vector<bool> ingredients;
    int ingredientCount = 0;
    int creoAppend = 0;
    int creoAppendIngOnly = 0;
    bool isAnimated = false;
    Ref<Animation> animator;
    bool tappable = true;
    bool isBaking = false;
    // Held by the oven: from the moment it is taken in until a tap on the oven takes it out.
    bool inOven = false;

    void InitMeal(int type, const Sprite* sprite);
    bool CheckIngredient(int ingId) const;
    void AddIngredient(int ingId);
    Transform* AddIngredientWithFloating(int ingId, float floatTime);
    void FloatingToClient();
    void OnTap();
    void DialogSet(bool state);
    void DayFinished();

    void SetTouch(bool on);
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    SpriteRenderer* FreeSlot() const;
    Routine Float(Ref<SpriteRenderer> slot, int ingId, float floatTime);
    void Serve();
    void Trash();
    Routine ToTheBin();
    Ref<TapArea> tap_;
    Ref<SpriteRenderer> plate_;
    Ref<GameObject> shadow_;
    bool trashing_ = false;
    Connection onLastClientLeft_;  // until the meal is served, trashed, baking or the day ends
    Connection onDialogState_;     // until the day ends
    static inline const ResetOnEngineReset resets_{OnReadyToBaking, OnMealServed, OnMealTrashed};
};
