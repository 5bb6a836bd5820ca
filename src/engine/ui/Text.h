#pragma once
#include <string>

#include "engine/core/ResetOnEngineReset.h"
#include "engine/ui/Graphic.h"

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// The anchor's name as the automation driver reports it ("MiddleCenter").
const char* ToString(TextAnchor anchor);

// A UI text field drawn with the game's fonts; wraps inside its rectangle.
class Text : public Graphic {
    TC_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }
    std::string text;
    std::string font = "Comfortaa-Bold";  // file stem in content/fonts
    int fontSize = 48;                    // pixels on the reference screen
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    // Shrinks the size down to minFontSize until the text fits its rectangle.
    bool bestFit = false;
    int minFontSize = 20;
    float lineSpacing = 1.0f;
    bool outline = false;
    Color outlineColor = Color(0.35f, 0.2f, 0.1f, 1);
    float outlineWidth = 3;
    // Every text's size is multiplied by this (the player's text size); a text that would not fit
    // its rectangle grows only as far as it fits, and a best-fit one shrinks from the grown size.
    static inline float sizeScale = 1;
    static inline const ResetOnEngineReset resets_{sizeScale};

    void Inspect(nlohmann::json& out) const override;
};
