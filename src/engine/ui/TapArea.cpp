/*
 * Decides whether a world point hits an area and where that area ranks against others. The hit
 * test runs in the object's own space; the rank comes from a SpriteRenderer on the same object
 * when there is one.
 */
#include "engine/ui/TapArea.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiInspect.h"

bool TapArea::Contains(Vector2 world) const {
    Affine2D m = transform.WorldMatrix();
    // A matrix flattened by a zero scale has no inverse, so such an area takes no hits.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    // Undoing the transform first makes size, radius and offset follow the object's rotation and
    // scale; uneven scale turns the circle into an ellipse.
    Vector2 p = m.Inverse().Apply(world) - offset;
    if (shape == Shape::Circle) return p.x * p.x + p.y * p.y <= radius * radius;
    return std::fabs(p.x) <= size.x / 2 && std::fabs(p.y) <= size.y / 2;
}

int TapArea::EffectiveLayer() const {
    const SpriteRenderer* sr = GetComponent<SpriteRenderer>();
    return sr ? sr->sortingLayer() : sortingLayer;
}

int TapArea::EffectiveOrder() const {
    const SpriteRenderer* sr = GetComponent<SpriteRenderer>();
    return sr ? sr->sortingOrder : sortingOrder;
}

void TapArea::FitToSprite() {
    const SpriteRenderer* sr = GetComponent<SpriteRenderer>();
    if (!sr || !sr->sprite) return;
    const Sprite& s = *sr->sprite;
    size = sr->drawMode == SpriteRenderer::DrawMode::Sliced ? sr->size : s.worldSize();
    // The box sits on the drawn picture, which hangs off its pivot.
    offset = {(0.5f - s.pivot.x) * size.x, (0.5f - s.pivot.y) * size.y};
    // A flip mirrors the offset about the pivot: pivot x 0 and width 2 give offset 1, flipped -1.
    if (sr->flipX) offset.x = -offset.x;
    if (sr->flipY) offset.y = -offset.y;
    shape = Shape::Box;
}

void TapArea::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["shape"] = shape == Shape::Box ? "Box" : "Circle";
    out["size"] = UiInspect::ToJson(size);
    out["offset"] = UiInspect::ToJson(offset);
    out["radius"] = radius;
    out["sortingLayer"] = sortingLayer;
    out["sortingOrder"] = sortingOrder;
    out["effectiveLayer"] = EffectiveLayer();
    out["effectiveOrder"] = EffectiveOrder();
    out["onPress"] = onPress.Count();
    out["onRelease"] = onRelease.Count();
}
