#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Orthographic camera looking at the world; screen points are canvas pixels of the 1080x1920
// reference screen, origin at the lower left.
class Camera : public Component {
    TC_COMPONENT(Camera)
public:
    float orthographicSize = 5;  // half the visible height in world units
    Color backgroundColor = defaultBackground();
    // What the screen shows behind everything when there is no camera.
    static Color defaultBackground() { return Color::Hex("#F6E7D2"); }

    static Camera* main();
    void Awake() override;
    void OnDestroy() override;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    float PixelsPerUnit() const;
    void Inspect(nlohmann::json& out) const override;
};

// The logical screen the game lays out against.
struct Screen {
    static constexpr int width = 1080;
    static constexpr int height = 1920;
    // Canvas pixels to one world unit: the game's camera shows ten units of the world top to bottom.
    static constexpr float pixelsPerUnit = height / 10.f;
};
