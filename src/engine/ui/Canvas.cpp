/*
 * Fits a root canvas to the reference screen and reports its state for inspection.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiInspect.h"

void Canvas::Awake() {
    // A nested canvas keeps the rectangle its builder gave it.
    if (transform.parent()) return;
    transform.size = {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    transform.pivot = {0.5f, 0.5f};
    // With a centred pivot, half the screen size, (540, 960), puts the lower left corner at the
    // origin; z is kept.
    transform.localPosition = {Screen::width / 2.f, Screen::height / 2.f, transform.localPosition.z};
}

void Canvas::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["sortingOrder"] = sortingOrder;
}
