#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Text;

// The achievements panel's open button; its badge shows, with their number, while reached rewards
// wait to be claimed.
class AchievementButton : public Component {
    TC_COMPONENT(AchievementButton)
public:
    Ref<GameObject> announcer;  // the badge
    Ref<Text> count;            // on the badge

    void ChangeState(bool state);
    void Inspect(nlohmann::json& out) const override;

protected:
    void OnEnable() override;

private:
    Routine Connect();
    void ShowCount();
    bool subscribed_ = false;
};
