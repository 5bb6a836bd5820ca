#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Clips the drawing (and the touches) of its children to its own rectangle.
class Mask : public Component {
    TC_COMPONENT(Mask)
public:
    bool showMaskGraphic = true;
    // The screen rectangle that clips `g`: the intersection of the masks above it, or none.
    static bool ClipRectFor(const GameObject& g, Rect& out);
    void Inspect(nlohmann::json& out) const override;
};
