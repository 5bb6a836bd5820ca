#pragma once
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Achievement;
class GameObject;
class Text;

// A short note that pops in when an achievement reaches its goal, one after another when several
// are reached at once; the reward itself waits on the achievements panel.
class AchievementToast : public Component {
    TC_COMPONENT(AchievementToast)
public:
    static constexpr float kShownSeconds = 2.4f;  // real time, so a paused game does not keep it up

    Ref<GameObject> card;  // what pops in; hidden between notes
    Ref<Text> text;

    void Announce(const Achievement& achievement);
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine ShowQueued();
    std::deque<std::string> queued_;
    bool showing_ = false;
};
