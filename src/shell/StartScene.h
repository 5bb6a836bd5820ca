#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "shell/SceneId.h"

class CanvasGroup;
class GameObject;
class Text;

// The start screen: day and level, and the play action that routes to the right scene.
class StartScene : public Component {
    TC_COMPONENT(StartScene)
public:
    // What the scene builder made of the screen.
    struct Parts {
        Text* dayCounter = nullptr;
        Text* levelCounter = nullptr;
        GameObject* levelBadge = nullptr;  // beside the day; centred while there is no day to show
        CanvasGroup* uiGroup = nullptr;
    };
    void Bind(const Parts& parts);

    Ref<Text> dayCounter;
    Ref<Text> levelCounter;
    Ref<CanvasGroup> uiGroup;

    void Play();
    // The scene that Play opens for the saved progress.
    static SceneId PlayTarget();
    // No "Day" saved. A "Day" row that could not be read is a damaged save, not a new player.
    static bool IsNewPlayer();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Ref<GameObject> levelBadge_;
};
