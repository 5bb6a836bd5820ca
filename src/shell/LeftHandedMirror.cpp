/*
 * Moves an element between its rest position, taken once in Awake, and its left-handed one. Apply
 * always starts from rest, so repeated calls do not add up.
 */
#include "shell/LeftHandedMirror.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "shell/AccessibilitySettings.h"

void LeftHandedMirror::Awake() {
    restX_ = transform.localPosition.x;
    restY_ = transform.localPosition.y;
}

void LeftHandedMirror::Start() {
    onChanged_ = AccessibilitySettings::OnChanged.Add(this, &LeftHandedMirror::Apply);
    Apply();
}

void LeftHandedMirror::Apply() {
    mirrored_ = AccessibilitySettings::LeftHanded();
    // The rectangle's pivot mirrors too, so that its edges land where the other side's would.
    const float pivotShift = (transform.pivot.x - 0.5f) * transform.size.x * transform.localScale.x;
    // With x 200, pivot 1 and width 100, the edges 100..200 become -200..-100, so x is -100.
    const float x = mirrorX ? -restX_ + 2 * pivotShift : restX_;
    transform.localPosition.x = mirrored_ ? x + shift.x : restX_;
    transform.localPosition.y = mirrored_ ? restY_ + shift.y : restY_;
}

void LeftHandedMirror::Inspect(nlohmann::json& out) const {
    out["restX"] = restX_;
    out["mirrored"] = mirrored_;
}
