#pragma once
#include "engine/core/Component.h"

// Root of a UI tree drawn over the world, laid out on the 1080x1920 reference screen. Canvases
// draw in order of sortingOrder; within a canvas, children draw after (above) their parents and
// later siblings above earlier ones.
class Canvas : public Component {
    TC_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    // Sizes the root rectangle to the reference screen (origin lower left, centred pivot).
    void Awake() override;
    void Inspect(nlohmann::json& out) const override;
};
