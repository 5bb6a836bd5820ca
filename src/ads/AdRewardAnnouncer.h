#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Text;

// A banner that slides in with a reward's text (the coins just gained) and slides back, on real
// time. Any reward handler raises OnAdReward.
class AdRewardAnnouncer : public Component {
    TC_COMPONENT(AdRewardAnnouncer)
public:
    static inline Event<std::string> OnAdReward;

    // What the scene builder made of the banner.
    struct Parts {
        Text* text = nullptr;
    };
    void Bind(const Parts& parts);

    Ref<Text> text;
    float popUpDur = 0.3f;
    float stayDur = 2.3f;
    Vector3 initPos;

    void Announce(std::string message);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine Announcement();
    RoutineId running_;
    static inline const ResetOnEngineReset resets_{OnAdReward};
};
