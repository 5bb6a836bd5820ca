/*
 * Works out the canvas pixel where an object shows: a UI object's corners are used as they are,
 * while a world object's point goes through the main camera and yields nothing, with the reason in
 * `why`, when there is none.
 */
#include "engine/automation/ScreenLocator.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TapArea.h"

std::optional<Vector2> ScreenLocator::WorldToCanvas(Vector2 world, std::string* why) {
    Camera* camera = Camera::main();
    if (!camera) {
        if (why) *why = "no main camera to place a world point";
        return std::nullopt;
    }
    return camera->WorldToScreenPoint(Vector3(world)).xy();
}

// On a screen 1920 high, (100, 200) from the top left becomes (100, 1720).
Vector2 ScreenLocator::FromTopLeft(Vector2 screen) { return {screen.x, static_cast<float>(Screen::height) - screen.y}; }

std::optional<Vector2> ScreenLocator::VisibleCentre(const GameObject& g, std::string* why) {
    // The UI lays out in canvas pixels, so its world corners are already screen points.
    if (g.GetComponentInParent<Canvas>()) {
        Vector2 corners[4];
        g.transform.GetWorldCorners(corners);
        return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    }
    // A renderer with no sprite has no picture to centre on, so it falls through.
    if (auto* sr = g.GetComponent<SpriteRenderer>(); sr && sr->sprite)
        return WorldToCanvas(sr->WorldBounds().center(), why);
    if (auto* tap = g.GetComponent<TapArea>())
        return WorldToCanvas(g.transform.TransformPoint(Vector3(tap->offset)).xy(), why);
    return WorldToCanvas(g.transform.position().xy(), why);
}
