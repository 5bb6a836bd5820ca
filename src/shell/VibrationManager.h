#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

// Haptic presets for the whole run (0 selection ... 8 soft impact), played while haptics are on.
class VibrationManager : public Component {
    TC_COMPONENT(VibrationManager)
public:
    static inline Ref<VibrationManager> vibrationManager;
    int vibState = 1;

    void Vibrate(int type);
    bool GetVibState() const { return vibState == 1; }
    void SetVibState(int state);
    static VibrationManager* Ensure();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    static inline const ResetOnEngineReset resets_{vibrationManager};
};
