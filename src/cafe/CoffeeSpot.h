#pragma once
#include <vector>

#include "engine/core/Component.h"

class SpriteRenderer;

// Shades the coffee places the player cannot use yet.
class CoffeeSpot : public Component {
    TC_COMPONENT(CoffeeSpot)
public:
    std::vector<Ref<SpriteRenderer>> spaces;
    static constexpr float unusableAlpha = 0.39215687f;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
};
