#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Text;

// Small shortcuts for scene buttons.
class UiFunctions : public Component {
    TC_COMPONENT(UiFunctions)
public:
    Ref<Text> dayCount;

    void ReloadScene();
    static void LoadMahjong();
    // Opens the cafe.
    static void LoadCafe();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
};
