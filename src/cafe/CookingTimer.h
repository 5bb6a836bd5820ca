#pragma once
#include "engine/core/Component.h"

class Image;

// The round progress timer above a working station.
class CookingTimer : public Component {
    TC_COMPONENT(CookingTimer)
public:
    Ref<Image> fill;

    void ShowTimer();
    void HideTimer();
    void ResetTimer();
    void Punch();
    void StartTimer(float time);
    Routine TimerFlow(float time);

    void Inspect(nlohmann::json& out) const override;
};
