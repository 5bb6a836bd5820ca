#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;

// The achievements panel's open button; its badge shows while a reached reward waits to be claimed.
class AchievementButton : public Component {
    TC_COMPONENT(AchievementButton)
public:
    Ref<GameObject> announcer;  // the badge

    void ChangeState(bool state);
    void Inspect(nlohmann::json& out) const override;

protected:
    void OnEnable() override;

private:
    Routine Connect();
    bool subscribed_ = false;
};
