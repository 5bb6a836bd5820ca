#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

// Rectangle geometry shared by touch routing, masks and scroll views.
namespace UiGeometry {

// `world` in the transform's local units; false when the transform is squashed flat.
inline bool ToLocal(const Transform& t, Vector2 world, Vector2& local) {
    Affine2D m = t.WorldMatrix();
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    local = m.Inverse().Apply(world);
    return true;
}

// Whether a world point lies on the transform's rectangle (turned and scaled with it).
inline bool Contains(const Transform& t, Vector2 world) {
    Vector2 local;
    if (!ToLocal(t, world, local)) return false;
    Rect r = t.LocalRect();
    return r.width > 0 && r.height > 0 && r.Contains(local);
}

// Axis-aligned box of the rectangle's world corners.
inline Rect WorldBounds(const Transform& t) {
    Vector2 c[4];
    t.GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace UiGeometry
