/*
 * Shows a press by darkening the target graphic and shrinking the object, and passes clicks to
 * listeners. OnPointerDown saves the old look and writes the pressed one. Unpress, reached on
 * pointer up and on disabling, puts it back.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInspect.h"

bool Button::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject); }

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Image>();
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnPointerDown(PointerEventData&) {
    // A second touch must not press again: it would save the darkened colour as the rest colour.
    if (pressed_ || !IsInteractable()) return;
    pressed_ = true;
    // Remembered so that Unpress restores this graphic even if targetGraphic is changed during the
    // press.
    tinted_ = targetGraphic;
    if (Graphic* g = tinted_.get()) {
        restColor_ = g->color;
        pressedColor_ = {g->color.r * pressedTint, g->color.g * pressedTint, g->color.b * pressedTint, g->color.a};
        g->color = pressedColor_;
    }
    restScale_ = transform.localScale;
    pressedScale_ = restScale_ * pressedScale;
    transform.localScale = pressedScale_;
}

void Button::Unpress() {
    if (!pressed_) return;
    pressed_ = false;
    // Only undo our own change: a tween or the game may have set a new colour or scale meanwhile.
    if (Graphic* g = tinted_.get(); g && g->color == pressedColor_) g->color = restColor_;
    if (transform.localScale == pressedScale_) transform.localScale = restScale_;
    tinted_ = nullptr;
}

void Button::OnPointerUp(PointerEventData&) { Unpress(); }

void Button::OnDisable() { Unpress(); }

void Button::OnPointerClick(PointerEventData&) {
    // Asked again here, since the button or a group above it may have been switched off since the
    // press.
    if (!IsInteractable()) return;
    onAnyClick.Invoke();
    onClick.Invoke();
}

void Button::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["interactable"] = interactable;
    out["isInteractable"] = IsInteractable();
    out["targetGraphic"] = UiInspect::PathOf(targetGraphic);
    out["onClick"] = onClick.Count();
}
