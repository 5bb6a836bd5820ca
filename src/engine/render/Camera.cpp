/*
 * Keeps a list of live cameras and converts between world units and canvas pixels. Awake adds a
 * camera and OnDestroy removes it; main picks from the list, and both conversions share
 * PixelsPerUnit.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/GameObject.h"

namespace {
// Checked handles: a camera that went without OnDestroy (a reset) reads as gone, not as freed memory.
std::vector<Ref<Camera>>& Cameras() {
    static std::vector<Ref<Camera>> list;
    return list;
}
}  // namespace

Camera* Camera::main() {
    auto& list = Cameras();
    // Dead handles go first, because the loop below dereferences each one. The earliest registered
    // usable camera then wins.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Camera>& c) { return !c; }), list.end());
    for (auto& c : list)
        if (c->isActiveAndEnabled() && !c->IsDestroying()) return c.get();
    return nullptr;
}

void Camera::Awake() { Cameras().push_back(this); }

void Camera::OnDestroy() {
    auto& list = Cameras();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Camera>& c) { return !c || c.get() == this; }),
               list.end());
}

// A size of 5 gives 1920 / 10 = 192. With the camera at the origin, world (1, 2) then lands on
// screen (732, 1344).
float Camera::PixelsPerUnit() const { return orthographicSize > 0 ? Screen::height / (2 * orthographicSize) : 0; }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 c = transform.position();
    float ppu = PixelsPerUnit();
    return {(world.x - c.x) * ppu + Screen::width / 2.f, (world.y - c.y) * ppu + Screen::height / 2.f, world.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 c = transform.position();
    float ppu = PixelsPerUnit();
    // A size of zero or less has no scale to divide by, so each screen point maps to the camera's
    // own position.
    if (ppu <= 0) return c;
    return {(screen.x - Screen::width / 2.f) / ppu + c.x, (screen.y - Screen::height / 2.f) / ppu + c.y,
            screen.z + c.z};
}

void Camera::Inspect(nlohmann::json& out) const {
    out["orthographicSize"] = orthographicSize;
    out["backgroundColor"] = {backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a};
    out["pixelsPerUnit"] = PixelsPerUnit();
}
