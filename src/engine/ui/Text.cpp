/*
 * Turns a text field's state into JSON for the automation driver: Inspect copies the fields out by
 * key and names the alignment through ToString.
 */
#include "engine/ui/Text.h"

#include "engine/ui/UiInspect.h"

const char* ToString(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft: return "UpperLeft";
        case TextAnchor::UpperCenter: return "UpperCenter";
        case TextAnchor::UpperRight: return "UpperRight";
        case TextAnchor::MiddleLeft: return "MiddleLeft";
        case TextAnchor::MiddleCenter: return "MiddleCenter";
        case TextAnchor::MiddleRight: return "MiddleRight";
        case TextAnchor::LowerLeft: return "LowerLeft";
        case TextAnchor::LowerCenter: return "LowerCenter";
        case TextAnchor::LowerRight: return "LowerRight";
    }
    // Reached only for a value outside the enumerators, such as a cast integer; the answer is then
    // the name of the field's default alignment.
    return "MiddleCenter";
}

void Text::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["text"] = text;
    out["font"] = font;
    out["fontSize"] = fontSize;
    out["color"] = UiInspect::ToJson(color);
    out["raycastTarget"] = raycastTarget;
    out["alignment"] = ToString(alignment);
    out["wrap"] = wrap;
    out["bestFit"] = bestFit;
    out["minFontSize"] = minFontSize;
    out["lineSpacing"] = lineSpacing;
    out["outline"] = outline;
    // An array in r, g, b, a order; the default outline gives 0.35, 0.2, 0.1, 1.
    out["outlineColor"] = UiInspect::ToJson(outlineColor);
    out["outlineWidth"] = outlineWidth;
}
