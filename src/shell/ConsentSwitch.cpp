/*
 * Draws an on/off switch from parts handed over once through Bind, which must come before the
 * first useful Show because it measures the knob's travel. Show then sets every part from two
 * flags.
 */
#include "shell/ConsentSwitch.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/Palette.h"

void ConsentSwitch::Bind(const Parts& parts) {
    assert(parts.button && parts.track && parts.knob && parts.state && parts.lock);
    button = parts.button;
    track_ = parts.track;
    knob_ = parts.knob;
    state_ = parts.state;
    lock_ = parts.lock;
    // The knob's distance from the centre counts, not its side: laid out at -14 or 14, it travels
    // between -14 and 14.
    const float x = parts.knob->transform.localPosition.x;
    knobTravel_ = x < 0 ? -x : x;
    Show(false, false);
}

void ConsentSwitch::Show(bool on, bool locked) {
    // A lock wins over on: Show(true, true) reads as off.
    isOn = on && !locked;
    isLocked = locked;
    if (track_) track_->color = isOn ? Palette::kLeaf : (locked ? Palette::kPebble : Palette::kStone);
    if (knob_) knob_->transform.localPosition.x = isOn ? knobTravel_ : -knobTravel_;
    if (state_) {
        state_->text = isOn ? "On" : "Off";
        state_->color = isOn ? Palette::kLeafDark : Palette::kGreyDark;
    }
    if (lock_) lock_->SetActive(locked);
    if (button) button->interactable = !locked;
}

void ConsentSwitch::Inspect(nlohmann::json& out) const {
    out["button"] = UiInspect::PathOf(button.get());
    out["isOn"] = isOn;
    out["isLocked"] = isLocked;
}
