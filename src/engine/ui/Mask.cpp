/*
 * Finds the rectangle that clips an object by intersecting the bounds of the enabled masks above
 * it.
 */
#include "engine/ui/Mask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiInspect.h"

// Starts at the parent, so a mask never clips its own object. Without one, `out` stays untouched.
bool Mask::ClipRectFor(const GameObject& g, Rect& out) {
    bool any = false;
    for (const Transform* t = g.transform.parent(); t; t = t->parent()) {
        const Mask* mask = t->gameObject.GetComponent<Mask>();
        if (!mask || !mask->enabled()) continue;
        Rect r = UiGeometry::WorldBounds(*t);
        out = any ? UiGeometry::Intersect(out, r) : r;
        any = true;
    }
    return any;
}

void Mask::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["showMaskGraphic"] = showMaskGraphic;
}
