#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "goals/WheelSpin.h"

class GameObject;
class Image;
class Transform;

// What the affection wheel and the casket's gift wheel share: the disc that turns, the pointer that
// ticks, the slot holders and their pictures, the spin's tuning and the back button.
class PrizeWheel : public Component {
public:
    // What the scene builder made of the parts both wheels have.
    struct Parts {
        GameObject* rotatingPoint = nullptr;
        GameObject* upDownPointer = nullptr;
        GameObject* portraitParent = nullptr;
        std::vector<Image*> portraits;  // the slots' pictures, slot 0 at the top
        GameObject* buttonBack = nullptr;
    };

    Ref<GameObject> rotatingPoint;
    Ref<GameObject> upDownPointer;
    Ref<GameObject> portraitParent;
    std::vector<Ref<Image>> portraits;
    WheelSpin::Curve animationCurve;
    float speedMod = 0.1f;
    int spinNum = 56;
    float maxSpinDuration = 9;
    int winner = 0;
    Ref<GameObject> buttonBack;

    bool spinning() const { return spinning_; }

    // The shared parts, whether it spins and the disc's angle; each wheel adds its own.
    void Inspect(nlohmann::json& out) const override;

protected:
    // Takes the shared parts; a wheel cannot be shown or spun without them.
    void BindWheel(const Parts& parts);

    bool spinning_ = false;
};
