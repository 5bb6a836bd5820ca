#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class GameObject;

// Hands a scene's achievements panel to the run's system and wires its open and close buttons.
class OpenCloseAchievement : public Component {
    TC_COMPONENT(OpenCloseAchievement)
public:
    // What the scene builder made of the panel.
    struct Parts {
        GameObject* itemsParent = nullptr;   // the card grid
        GameObject* cardTemplate = nullptr;  // a card in the grid as it is built, never shown
        Button* openButton = nullptr;
        Button* closeButton = nullptr;
    };
    void Bind(const Parts& parts);

    Ref<GameObject> itemsParent;
    Ref<Button> openButton;
    Ref<Button> closeButton;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Ref<GameObject> cardTemplate_;
};
