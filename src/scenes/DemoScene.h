#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Image;
class Text;
class Transform;

// A small showcase of the engine (art, text, nine-slice panels, tweens, routines, sound, haptics and
// touch), kept as build index 90 for trying the engine on its own.
class DemoScene : public Component {
    TC_COMPONENT(DemoScene)
public:
    // Builds the whole scene under the scene being activated.
    static void Build();

    Transform* coinLayer = nullptr;
    Transform* playButton = nullptr;
    Text* coinText = nullptr;
    int coins = 0;
    float coinInterval = 1.0f;  // game seconds between two floating coins

    void Start() override;
    void OnPlayPressed();
    void OnTilePressed(Transform& tile);
    // The play button's slow pulse, restarted after each punch.
    void Breathe();
    void Inspect(nlohmann::json& out) const override;

private:
    Routine SpawnCoins();
    void FloatCoin(Vector2 from);
};
