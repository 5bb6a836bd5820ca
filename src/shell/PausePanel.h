#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Button;
class GameObject;
class Slider;

// The settings panel: two volume sliders, mute buttons for music and effects, a haptics switch.
// The game is paused (time scale 0) while it is open. The back key ("AC Back") opens and closes it.
class PausePanel : public Component {
    TC_COMPONENT(PausePanel)
public:
    // What the scene builder made of the panel; each button's slash shows while its channel is off.
    struct Parts {
        Slider* musicSlider = nullptr;
        Slider* soundSlider = nullptr;
        Button* musicButton = nullptr;
        GameObject* musicOff = nullptr;
        Button* soundButton = nullptr;
        GameObject* soundOff = nullptr;
        Button* vibrationButton = nullptr;
        GameObject* vibrationOff = nullptr;
    };
    void Bind(const Parts& parts);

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
    void OnKey(const std::string& key);
    GameObject* OffMark(const Button* button) const;
    void SetOffMark(const Button* button, bool shown);
    Ref<GameObject> musicOff_, soundOff_, vibrationOff_;
    bool paused_ = false;
    static inline const ResetOnEngineReset resets_{OnPause};
};
