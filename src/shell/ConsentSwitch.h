#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class GameObject;
class Image;
class Text;

// An on/off switch of the privacy screens: a track that turns green with its knob at the right when
// on, and a lock with a short reason when it cannot be switched on. The switch only shows a state;
// its owner decides what a tap does.
class ConsentSwitch : public Component {
    TC_COMPONENT(ConsentSwitch)
public:
    struct Parts {
        Button* button = nullptr;
        Image* track = nullptr;
        GameObject* knob = nullptr;
        Text* state = nullptr;       // "On" / "Off" beside the track
        GameObject* lock = nullptr;  // the lock and its reason
    };
    void Bind(const Parts& parts);

    Ref<Button> button;
    bool isOn = false;
    bool isLocked = false;

    void Show(bool on, bool locked);
    void Inspect(nlohmann::json& out) const override;

private:
    Ref<Image> track_;
    Ref<GameObject> knob_;
    Ref<Text> state_;
    Ref<GameObject> lock_;
    float knobTravel_ = 0;
};
