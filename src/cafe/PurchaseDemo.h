#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Button;
class DecorManager;
class GameObject;
class MergeGenerator;

// The show of what changed since the last market visit: each station bought and each piece of
// decor changed lights up in turn with a burst and a sound, then a button to go on.
class PurchaseDemo : public Component {
    TC_COMPONENT(PurchaseDemo)
public:
    std::vector<Ref<MergeGenerator>> generators;
    std::vector<Ref<DecorManager>> decors;
    // The burst to copy, at a world position.
    std::function<GameObject*()> particles;
    Ref<Button> toNextButton;

    static inline Event<> OnDemoComplete;

    // In the morning before the day opens, or in the evening before the tile-match.
    void StartDemo(bool isMorning);

    static constexpr float kStepSeconds = 1;

    void Inspect(nlohmann::json& out) const override;

private:
    Routine Show(bool isMorning);
    void Burst(Vector3 at);
    void Finish(bool isMorning);
    static inline const ResetOnEngineReset resets_{OnDemoComplete};
};
