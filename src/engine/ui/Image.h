#pragma once
#include "engine/ui/Graphic.h"

struct Sprite;

// A UI picture: plain, nine-sliced, or filled (horizontal, vertical, radial) by fillAmount.
// With no sprite it draws a flat rectangle in its colour.
class Image : public Graphic {
    TC_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetNativeSize();
    void Inspect(nlohmann::json& out) const override;
};
