#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Button;
class Slider;

// The settings panel: two volume sliders, mute buttons for music and effects, a haptics switch.
// The game is paused (time scale 0) while it is open.
class PausePanel : public Component {
    TC_COMPONENT(PausePanel)
public:
    Vector3 hiddenPos;
    Ref<Slider> musicSlider;
    Ref<Slider> soundSlider;
    Ref<Button> musicButton;
    Ref<Button> soundButton;
    Ref<Button> vibrationButton;
    static inline Event<bool> OnPause;

    void ShowPanel();
    void HidePanel();
    void PauseOn();
    void PauseOff();
    void AdjustFXVolume(float fx);
    void AdjustMusicVolume(float music);
    void SwitchFX();
    void SwitchMusic();
    void SwitchVibration();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static GameObject* OffMark(Button* button);
    static void SetOffMark(Button* button, bool shown);
    bool paused_ = false;
    static inline const ResetOnEngineReset resets_{OnPause};
};
