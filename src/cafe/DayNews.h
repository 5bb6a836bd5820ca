#pragma once
#include <string>

#include "engine/core/Component.h"

class MarketManager;
class Text;

// The opening screen's line on what is new today: what the market offers from the player's level on,
// and, in the first days, a townsperson never met before who comes by.
class DayNews : public Component {
    TC_COMPONENT(DayNews)
public:
    Ref<Text> text;
    Ref<MarketManager> market;

    // The line for today, "" when nothing is new.
    std::string Compose() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
};
