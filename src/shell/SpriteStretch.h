#pragma once
#include "engine/core/Component.h"

// Stretches a background sprite over the whole screen when the scene starts.
class SpriteStretch : public Component {
    TC_COMPONENT(SpriteStretch)
public:
    bool KeepAspectRatio = false;
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
};
