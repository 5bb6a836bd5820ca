/*
 * Reports where a spot lies on the screen in steps of a hundredth of its size, and can move its
 * own object under another parent. The first placer to wake becomes the shared Instance; later
 * ones work but are not registered.
 */
#include "cafe/HexPlacer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

void HexPlacer::Bind(const Parts& parts) {
    spot_ = parts.spot;
    newTargetParent = parts.newTargetParent;
}

void HexPlacer::Awake() {
    if (!Instance) Instance = this;
}

void HexPlacer::OnDestroy() {
    // Only the registered placer clears Instance, so destroying another one leaves it set.
    if (Instance.get() == this) Instance = nullptr;
}

Vector3 HexPlacer::ScreenPercent(Vector3 screenPoint, int width, int height) {
    // Whole-number division drops the remainder: a width of 1080 gives 10, so x = 540 becomes 54.
    // The floor of 1 prevents a division by zero on sizes under 100.
    const int perX = std::max(1, width / 100);
    const int perY = std::max(1, height / 100);
    // Y is flipped: a point at height 0 gives 100, and higher points give smaller values.
    return {screenPoint.x / static_cast<float>(perX), 100 - screenPoint.y / static_cast<float>(perY), 0};
}

Vector3 HexPlacer::GetPos() const {
    const Transform* spot = spot_ ? &spot_->transform : &transform;
    Vector3 screen;
    if (gameObject.GetComponentInParent<Canvas>()) {
        // UI: canvas pixels about the centre of the reference screen.
        const Vector3 p = spot->position();
        screen = {p.x + Screen::width / 2.f, p.y + Screen::height / 2.f, 0};
    } else if (Camera* camera = Camera::main()) {
        screen = camera->WorldToScreenPoint(spot->position());
    }
    return ScreenPercent(screen, Screen::width, Screen::height);
}

void HexPlacer::ChangePlace(Transform* newParent) {
    Transform* parent = newParent ? newParent : (newTargetParent ? &newTargetParent->transform : nullptr);
    // Without keeping the world position, and with the local one zeroed, the object lands on the
    // new parent's origin.
    transform.SetParent(parent, false);
    transform.localPosition = Vector3::zero();
}

void HexPlacer::Inspect(nlohmann::json& out) const {
    out["Instance"] = Instance ? nlohmann::json(Instance->gameObject.Path()) : nlohmann::json(nullptr);
    out["newTargetParent"] = newTargetParent ? nlohmann::json(newTargetParent->Path()) : nlohmann::json(nullptr);
    const Vector3 p = GetPos();
    out["pos"] = {p.x, p.y, p.z};
}
