#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Math.h"

class GameObject;
class ParticleSystem;

// A big heart and eight small ones fly from the client to the townsfolk button, whose heart swells
// with each arrival and shrinks back slowly.
class HeartFlowEffect : public Component {
    TC_COMPONENT(HeartFlowEffect)
public:
    // What the scene builder made of the effect.
    struct Parts {
        GameObject* heart = nullptr;  // the big one
        std::function<GameObject*(Transform& parent)> heartPrefab;
        ParticleSystem* particles = nullptr;
        GameObject* targetButton = nullptr;
        GameObject* buttonHeart = nullptr;  // the button's own heart, which swells
    };
    void Bind(const Parts& parts);

    // Transforms are held through their objects, so a destroyed one reads as gone.
    Ref<GameObject> heart;
    Ref<ParticleSystem> particles;
    float flowDuration = 0.71f;
    Ref<GameObject> targetButton;
    Ref<GameObject> buttonHeart;
    std::vector<Ref<GameObject>> hearts;
    Vector3 heartStart;
    bool animating = false;
    // Builds one small heart like the big one (the heart's prefab), under the given parent.
    std::function<GameObject*(Transform& parent)> heartPrefab;

    static constexpr int smallHeartCount = 8;

    void Flow();
    void EndManaging();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine FlowRoutine();
    Routine ButtonShrink();
    void Grow(float amount);
    bool shrinking_ = false;
    Connection onServedClientLeft_, onLastClientLeft_;  // until the day's last client leaves
};
