/*
 * Scales a sprite once, at start, to span the camera's view; later changes of screen size are not
 * followed.
 */
#include "shell/SpriteStretch.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

void SpriteStretch::Start() {
    // Stays in force when the renderer, sprite or camera is absent, or the sprite has no area.
    transform.localScale = {1, 1, 1};
    SpriteRenderer* renderer = GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!renderer || !renderer->sprite || !camera) return;
    Vector3 corner = camera->ScreenToWorldPoint(
        {static_cast<float>(Screen::width), static_cast<float>(Screen::height), 0});
    Vector3 centre = camera->transform.position();
    float w = corner.x - centre.x, h = corner.y - centre.y;
    Vector2 size = renderer->sprite->worldSize();
    if (size.x <= 0 || size.y <= 0) return;
    // Corner minus centre is half the view, hence the 2.
    float x = 2 * w / size.x, y = 2 * h / size.y;
    // The larger factor covers both axes: 2.5 and 1.5 become 2.5, with the excess off screen.
    if (KeepAspectRatio) x = y = std::max(x, y);
    transform.localScale = {x, y, 1};
}

void SpriteStretch::Inspect(nlohmann::json& out) const { out["KeepAspectRatio"] = KeepAspectRatio; }
