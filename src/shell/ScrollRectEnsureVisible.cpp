/*
 * Centres a list item in the visible area by working out the normalized scroll position that puts
 * it there. The scroll rect, its content and, unless one is already set, a mask are looked up in
 * Awake. Both centring calls share the same target computation; one jumps to the result, the other
 * glides there in a routine.
 */
#include "shell/ScrollRectEnsureVisible.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiInspect.h"

void ScrollRectEnsureVisible::Awake() {
    scrollRect_ = GetComponent<ScrollRect>();
    if (scrollRect_) content_ = scrollRect_->content;
    if (!maskTransform) {
        if (Mask* mask = gameObject.GetComponentInChildren<Mask>(true)) maskTransform = &mask->transform;
    }
}

// Measures item and mask centres in the scroll rect's space and turns their distance into a share
// of the scrollable length. With content 2000 high, a view of 800 and an item 300 below the
// middle, y drops by 300 / 1200 = 0.25.
Vector2 ScrollRectEnsureVisible::TargetPosition(Transform& target) const {
    ScrollRect* scroll = scrollRect_.get();
    if (!scroll || !content_) return {0, 0};
    Transform& view = scroll->transform;
    // Moves from the pivot to the middle first: a pivot of 0 on a width of 100 adds 50.
    auto centreOf = [&view](Transform& t) {
        Vector3 local = t.localPosition;
        local.x += (0.5f - t.pivot.x) * t.size.x;
        local.y += (0.5f - t.pivot.y) * t.size.y;
        Vector3 world = t.parent() ? t.parent()->TransformPoint(local) : local;
        return view.InverseTransformPoint(world);
    };
    Vector3 c = centreOf(target);
    Vector3 v = maskTransform ? centreOf(*maskTransform) : Vector3{0, 0, 0};
    Vector2 size = content_->size;
    Vector2 viewSize = (maskTransform ? maskTransform->size : view.size);
    Vector2 p = scroll->normalizedPosition();
    // Equal sizes leave nothing to scroll and would divide by zero.
    if (scroll->horizontal && size.x != viewSize.x) p.x -= (v.x - c.x) / (size.x - viewSize.x);
    if (scroll->vertical && size.y != viewSize.y) p.y -= (v.y - c.y) / (size.y - viewSize.y);
    // Items near either end therefore stop short of the middle instead of pulling the list past
    // its edge.
    if (scroll->movementType != ScrollRect::MovementType::Unrestricted) {
        p.x = std::clamp(p.x, 0.f, 1.f);
        p.y = std::clamp(p.y, 0.f, 1.f);
    }
    return p;
}

void ScrollRectEnsureVisible::CenterOnItem(Transform& target) {
    if (scrollRect_) scrollRect_->SetNormalizedPosition(TargetPosition(target));
}

void ScrollRectEnsureVisible::CenterOnItem(Transform& target, float time) {
    if (!scrollRect_) return;
    // An earlier glide would otherwise keep setting the position against the new one.
    StopAllRoutines();
    StartRoutine(Glide(scrollRect_->normalizedPosition(), TargetPosition(target), time));
}

Routine ScrollRectEnsureVisible::Glide(Vector2 from, Vector2 to, float time) {
    float elapsed = 0;
    while (elapsed < time) {
        co_await Wait::Realtime(Time::fixedDeltaTime);
        // Counts fixed steps, not measured time, so late wake-ups lengthen the glide.
        elapsed += Time::fixedDeltaTime;
        float share = std::clamp(time > 0 ? elapsed / time : 1.f, 0.f, 1.f);
        if (scrollRect_) scrollRect_->SetNormalizedPosition(from + (to - from) * share);
    }
    // Also the whole move when time is zero or less, as the loop is then skipped.
    if (scrollRect_) scrollRect_->SetNormalizedPosition(to);
}

void ScrollRectEnsureVisible::Inspect(nlohmann::json& out) const {
    out["maskTransform"] = UiInspect::PathOf(maskTransform);
}
