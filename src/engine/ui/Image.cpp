/*
 * Gives an image its sprite's size on request and reports its settings for inspection. The two
 * Name overloads turn the enums into the text that Inspect writes out.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiInspect.h"

namespace {
const char* Name(Image::Type t) {
    switch (t) {
        case Image::Type::Simple: return "Simple";
        case Image::Type::Sliced: return "Sliced";
        case Image::Type::Filled: return "Filled";
    }
    // Reached when the value matches no enumerator, for instance after a cast from an integer; the
    // switch has no default case.
    return "Simple";
}
const char* Name(Image::FillMethod m) {
    switch (m) {
        case Image::FillMethod::Horizontal: return "Horizontal";
        case Image::FillMethod::Vertical: return "Vertical";
        case Image::FillMethod::Radial360: return "Radial360";
    }
    return "Horizontal";
}
}  // namespace

void Image::SetNativeSize() {
    // Without a sprite there is no size to copy, so the rectangle stays as it is.
    if (!sprite) return;
    // One sprite pixel becomes one unit of the rectangle: a 200 by 100 sprite gives a size of
    // (200, 100).
    transform.size = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
}

void Image::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    // Written as JSON null when there is no sprite, which keeps the key present.
    out["sprite"] = sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr);
    out["color"] = UiInspect::ToJson(color);
    out["raycastTarget"] = raycastTarget;
    out["type"] = Name(type);
    out["fillMethod"] = Name(fillMethod);
    out["fillOrigin"] = fillOrigin;
    out["fillAmount"] = fillAmount;
    out["fillClockwise"] = fillClockwise;
    out["preserveAspect"] = preserveAspect;
}
