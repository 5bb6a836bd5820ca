#pragma once
#include <string>

#include "engine/core/Component.h"

class GameObject;
class Text;

// A machine's level on the counter: from its first upgrade a star badge with the level stands by it,
// so that an upgrade bought in the market shows in the room.
class StationLevelBadge : public Component {
    TC_COMPONENT(StationLevelBadge)
public:
    std::string itemName;  // the machine's market item
    Ref<GameObject> badge;
    Ref<Text> label;

    // Shows the badge from level 2 on, with the level.
    void Refresh();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
};
