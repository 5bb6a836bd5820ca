#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

// A tappable area of the world (a 2D collider). A press that no UI element takes goes to the
// topmost enabled tap area under it: by sorting layer, then order, of the sprite renderer on the
// same object (or the explicit values below when there is none).
class TapArea : public Component {
    TC_COMPONENT(TapArea)
public:
    enum class Shape { Box, Circle };
    Shape shape = Shape::Box;
    Vector2 size{1, 1};  // world units, before the object's scale
    Vector2 offset{0, 0};
    float radius = 0.5f;
    // Taken from a SpriteRenderer on the same object when it has one.
    int sortingLayer = 0;
    int sortingOrder = 0;

    Event<> onPress;
    Event<> onRelease;  // release after a press on this area, wherever the touch ended

    bool Contains(Vector2 world) const;
    int EffectiveLayer() const;
    int EffectiveOrder() const;
    // Fits the box to the sprite renderer on the same object.
    void FitToSprite();
    void Inspect(nlohmann::json& out) const override;
};
