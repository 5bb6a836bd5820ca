#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class GameObject;

// Hands a scene's achievements panel to the run's system and wires its open and close buttons.
class OpenCloseAchievement : public Component {
    TC_COMPONENT(OpenCloseAchievement)
public:
    Ref<GameObject> itemsParent;
    Ref<Button> openButton;
    Ref<Button> closeButton;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
};
