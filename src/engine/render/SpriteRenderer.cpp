/*
 * Works out the quad a sprite covers, in local units and in the world, and reports the component's
 * settings as JSON. WorldBounds builds on LocalMin and drawSize, then applies flips and the
 * object's transform.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

Vector2 SpriteRenderer::LocalMin() const {
    Vector2 s = drawSize();
    Vector2 pivot = sprite ? sprite->pivot : Vector2{0.5f, 0.5f};
    return {-pivot.x * s.x, -pivot.y * s.y};
}

Vector2 SpriteRenderer::drawSize() const {
    // A sliced renderer has its own size even without a sprite.
    if (drawMode == DrawMode::Sliced) return size;
    return sprite ? sprite->worldSize() : Vector2{0, 0};
}

Rect SpriteRenderer::WorldBounds() const {
    Vector2 lo = LocalMin(), s = drawSize();
    float x0 = lo.x, x1 = lo.x + s.x;
    float y0 = lo.y, y1 = lo.y + s.y;
    // Flips mirror about the object's origin, as the drawing does.
    if (flipX) x0 = -std::exchange(x1, -x0);
    // Negating and swapping the ends keeps the lower one first: -1 to 3 becomes -3 to 1.
    if (flipY) y0 = -std::exchange(y1, -y0);
    Affine2D m = transform.WorldMatrix();
    // All four corners are needed, since under rotation any of them may be outermost.
    Vector2 c[4] = {m.Apply({x0, y0}), m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void SpriteRenderer::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["sprite"] = sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr);
    out["color"] = {color.r, color.g, color.b, color.a};
    out["sortingLayerName"] = sortingLayerName;
    out["sortingOrder"] = sortingOrder;
    out["flipX"] = flipX;
    out["flipY"] = flipY;
    out["drawMode"] = drawMode == DrawMode::Sliced ? "Sliced" : "Simple";
    // This is the stored field, reported even in Simple mode, where drawSize ignores it.
    out["size"] = {size.x, size.y};
}
