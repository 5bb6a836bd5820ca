#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

struct Sprite;

// Draws a sprite in the world, sorted by sorting layer ("Default" below "UI") and then order.
class SpriteRenderer : public Component {
    TC_COMPONENT(SpriteRenderer)
public:
    enum class DrawMode { Simple, Sliced };

    const Sprite* sprite = nullptr;
    Color color = Color::white();
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    DrawMode drawMode = DrawMode::Simple;
    Vector2 size{1, 1};  // world size when sliced

    int sortingLayer() const { return sortingLayerName == "UI" ? 1 : 0; }
    // World-space bounds of the drawn sprite (for tap areas and the driver's visible centre).
    Rect WorldBounds() const;
    // Size of the drawn quad in local world units (the sprite's, or `size` when sliced).
    Vector2 drawSize() const;
    // Lower-left corner of the quad around the object's origin, before flips.
    Vector2 LocalMin() const;
    void Inspect(nlohmann::json& out) const override;
};
