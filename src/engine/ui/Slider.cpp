/*
 * Keeps a number within a range and mirrors it on a fill image and a handle. Touches are turned
 * into a value by SetFromPointer and go through SetValue; every change ends in Apply, which
 * limits, stores, redraws and then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiInspect.h"

bool Slider::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject); }

// Brings the starting value into range and lines up the visuals without telling listeners.
void Slider::Awake() { Apply(value_, false); }

float Slider::normalizedValue() const {
    // A range of no width would divide by zero.
    if (std::fabs(maxValue - minValue) < 1e-6f) return 0;
    return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

void Slider::Apply(float v, bool notify) {
    // Ordering the limits lets minValue exceed maxValue, which makes the slider run backwards.
    v = Mathf::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    // Only the notification depends on this; fill and handle are refreshed even for an equal
    // value, so changed limits show up.
    bool changed = v != value_;
    value_ = v;
    float t = normalizedValue();
    if (Image* fill = fillImage.get()) fill->fillAmount = t;
    if (handleRect) {
        // The handle slides across its parent's rectangle (the track or a slide area).
        Transform* track = handleRect->parent() ? handleRect->parent() : &transform;
        Rect r = track->LocalRect();
        // On a track from -100 with width 200, t 0.25 puts the handle at -50.
        handleRect->localPosition.x = r.x + t * r.width;
    }
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetFromPointer(Vector2 screen) {
    Vector2 local;
    if (!UiGeometry::ToLocal(transform, screen, local)) return;
    Rect r = transform.LocalRect();
    float t = r.width > 0 ? Mathf::Clamp01((local.x - r.x) / r.width) : 0;
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, t));
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["minValue"] = minValue;
    out["maxValue"] = maxValue;
    out["wholeNumbers"] = wholeNumbers;
    out["interactable"] = interactable;
    out["value"] = value_;
    out["normalizedValue"] = normalizedValue();
    out["fillImage"] = UiInspect::PathOf(fillImage.get());
    out["handleRect"] = UiInspect::PathOf(handleRect);
}
