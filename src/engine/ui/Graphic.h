#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Base of drawable UI elements.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Takes touches (and so blocks what is beneath).
    bool raycastTarget = true;
    // Colour times the alpha of the fade groups above it.
    float EffectiveAlpha() const;
};
