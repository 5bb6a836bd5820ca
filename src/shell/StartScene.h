#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "shell/SceneId.h"

class CanvasGroup;
class Text;

// The start screen: day and level, and the play action that routes to the right scene.
class StartScene : public Component {
    TC_COMPONENT(StartScene)
public:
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
};
