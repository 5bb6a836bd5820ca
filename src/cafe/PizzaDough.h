#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

class GameObject;
class ParticleSystem;
class SpriteRenderer;
class TapArea;
struct Sprite;

// A ball of dough on the counter; two taps roll it out into a pizza base.
class PizzaDough : public Component {
    TC_COMPONENT(PizzaDough)
public:
    bool tappable = false;
    int rollingStep = 2;
    Ref<SpriteRenderer> image;
    std::vector<const Sprite*> rollingStepImages;
    std::function<GameObject*(Transform& parent)> pizzaMeal;
    int mealId = 3;
    Ref<ParticleSystem> particles;

    void Init();
    void Click();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    void Show(int step);
};
