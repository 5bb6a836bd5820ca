/*
 * Moves content inside a viewport, by dragging and, between drags, by velocity or a spring. The
 * drag handlers record where finger and content started and write the content's position; Update
 * derives the velocity from how that position changes between frames, then coasts or springs back
 * after release and raises onValueChanged. Limits are worked out in the viewport's space and
 * converted to the space of the content's parent, where localPosition lives.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiInspect.h"

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Resistance of an elastic overshoot: grows ever slower as the finger pulls further.
float RubberDelta(float overStretching, float viewSize) {
    // An empty view would divide by zero. The result keeps the sign of the pull and stays below
    // viewSize: an overshoot of 100 in a view of 1000 gives (1 - 1 / 1.055) * 1000, about 52.
    if (viewSize <= 0) return 0;
    float s = overStretching < 0 ? -1.f : 1.f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

// Critically damped spring toward `target` (the usual SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that passes the target lands on it with zero velocity, so the spring does not swing
    // back and forth.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

const char* Name(ScrollRect::MovementType m) {
    switch (m) {
        case ScrollRect::MovementType::Unrestricted: return "Unrestricted";
        case ScrollRect::MovementType::Elastic: return "Elastic";
        case ScrollRect::MovementType::Clamped: return "Clamped";
    }
    return "Clamped";
}
}  // namespace

Transform& ScrollRect::View() const { return viewport ? *viewport : transform; }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Rect r = View().LocalRect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

// Needs a non-null content; the callers check. All four corners are converted because under
// rotation any of them can be the extreme one.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    Vector2 corners[4];
    content->GetWorldCorners(corners);
    Affine2D toView = View().WorldMatrix().Inverse();
    Bounds b{toView.Apply(corners[0]), toView.Apply(corners[0])};
    for (Vector2 c : corners) {
        Vector2 p = toView.Apply(c);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the viewport counts as viewport-sized, held at its pivot.
    Bounds v = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        float excess = At(v.size(), a) - At(b.size(), a);
        if (excess <= 0) continue;
        // Keeps the pivot side in place while the box grows. Content 60 tall with pivot y 1 in a
        // view of 100 has excess 40 and shift -20: the centre drops by 20, the half height grows
        // from 30 to 50, and the top edge stays put.
        float shift = -excess * (At(content->pivot, a) - 0.5f);
        float centre = (At(b.min, a) + At(b.max, a)) / 2 + shift;
        float half = At(v.size(), a) / 2;
        At(b.min, a) = centre - half;
        At(b.max, a) = centre + half;
    }
    return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (!content || movementType == MovementType::Unrestricted) return offset;
    Bounds v = ViewBounds(), c = ContentBounds();
    bool axisOn[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axisOn[a]) continue;
        float lo = At(c.min, a) + At(delta, a), hi = At(c.max, a) + At(delta, a);
        float minOffset = At(v.min, a) - lo;
        float maxOffset = At(v.max, a) - hi;
        // A low edge above the view's low edge gives a negative offset, a high edge below the
        // view's high edge a positive one. Content spanning -150..50 in a view of 0..100 gets +50.
        // The tolerance keeps rounding noise from counting as an overshoot.
        if (minOffset < -0.001f) At(offset, a) = minOffset;
        else if (maxOffset > 0.001f) At(offset, a) = maxOffset;
    }
    return offset;
}

// Converts a displacement, not a point, so translation plays no part. Content without a parent has
// its position in world space already.
Vector2 ScrollRect::ToContentParent(Vector2 viewVector) const {
    Vector2 world = View().WorldMatrix().ApplyVector(viewVector);
    Transform* parent = content->parent();
    return parent ? parent->WorldMatrix().Inverse().ApplyVector(world) : world;
}

Vector2 ScrollRect::ToView(Vector2 contentParentVector) const {
    Transform* parent = content->parent();
    Vector2 world = parent ? parent->WorldMatrix().ApplyVector(contentParentVector) : contentParentVector;
    return View().WorldMatrix().Inverse().ApplyVector(world);
}

void ScrollRect::SetContentPosition(Vector2 p) {
    content->localPosition.x = p.x;
    content->localPosition.y = p.y;
}

Vector2 ScrollRect::normalizedPosition() const {
    if (!content) return {0, 0};
    Bounds v = ViewBounds(), c = ContentBounds();
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        // The distance the content can travel. Content spanning -50..150 in a view of 0..100 hides
        // 100 and reads 50 / 100 = 0.5.
        float hidden = At(c.size(), a) - At(v.size(), a);
        if (hidden <= 0.001f) At(out, a) = At(v.min, a) > At(c.min, a) + 0.001f ? 1.f : 0.f;
        else At(out, a) = (At(v.min, a) - At(c.min, a)) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalized(int axis, float value) {
    if (!content) return;
    Bounds v = ViewBounds(), c = ContentBounds();
    float hidden = At(c.size(), axis) - At(v.size(), axis);
    // Solves the normalizedPosition formula for the content's low edge. In a view of 0..100 with
    // content from -50 to 150, value 1 gives 0 - 100 + 50 = -50. Values outside 0..1 are not
    // limited here.
    float move = At(v.min, axis) - value * hidden - At(c.min, axis);
    if (std::fabs(move) <= 0.01f) return;
    Vector2 delta{0, 0};
    At(delta, axis) = move;
    SetContentPosition(content->localPosition.xy() + ToContentParent(delta));
    // Stops only this axis, so a glide on the other one goes on.
    At(velocity_, axis) = 0;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalized(0, x); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalized(1, y); }

void ScrollRect::Clamp() {
    if (!content || movementType != MovementType::Clamped) return;
    Vector2 offset = CalculateOffset({0, 0});
    if (offset == Vector2{0, 0}) return;
    SetContentPosition(content->localPosition.xy() + ToContentParent(offset));
    // An axis that was pushed back loses its speed, or it would press against the edge again next
    // frame.
    if (offset.x != 0) velocity_.x = 0;
    if (offset.y != 0) velocity_.y = 0;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    // From where the finger went down, so the content stays under it past the drag threshold.
    if (!UiGeometry::ToLocal(View(), e.pressPosition, pointerStart_)) return;
    // Reached only when the press could be mapped into the view; otherwise dragging_ stays false
    // and OnDrag ignores the gesture.
    contentStart_ = content->localPosition.xy();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 pointer;
    if (!UiGeometry::ToLocal(View(), e.position, pointer)) return;
    Vector2 delta = pointer - pointerStart_;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Measured from the start of the drag rather than added up per event, so errors do not pile
    // up.
    Vector2 target = contentStart_ + ToContentParent(delta);
    // CalculateOffset expects a move from the current position, hence the difference, turned into
    // view space.
    Vector2 offset = CalculateOffset(ToView(target - content->localPosition.xy()));
    if (movementType == MovementType::Clamped) {
        target = target + ToContentParent(offset);
    } else if (movementType == MovementType::Elastic) {
        Vector2 v = ViewBounds().size();
        // Gives back only part of the overshoot. An offset of -100 in a view of 1000 becomes about
        // -100 + 52 = -48, leaving 52 visible.
        Vector2 give{offset.x != 0 ? offset.x - RubberDelta(offset.x, v.x) : 0,
                     offset.y != 0 ? offset.y - RubberDelta(offset.y, v.y) : 0};
        target = target + ToContentParent(give);
    }
    SetContentPosition(target);
}

// The velocity is kept, so Update can carry the glide on.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::Update() {
    if (!content) return;
    // Scroll lists stay live while the game is paused, so real time.
    float dt = Time::unscaledDeltaTime;
    Vector2 position = content->localPosition.xy();
    if (!dragging_ && dt > 0) {
        Vector2 offset = ToContentParent(CalculateOffset({0, 0}));
        if (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0}) {
            for (int a = 0; a < 2; ++a) {
                // The spring works per axis and without inertia too; an axis inside its limits
                // coasts instead.
                if (movementType == MovementType::Elastic && At(offset, a) != 0) {
                    float speed = At(velocity_, a);
                    float now = At(position, a);
                    At(position, a) = SmoothDamp(now, now + At(offset, a), speed, elasticity, dt);
                    At(velocity_, a) = std::fabs(speed) < 1 ? 0 : speed;
                } else if (inertia) {
                    // decelerationRate is the share of speed left after one second, 13.5% at
                    // 0.135. The power of dt makes the decay independent of frame rate.
                    At(velocity_, a) *= std::pow(decelerationRate, dt);
                    if (std::fabs(At(velocity_, a)) < 1) At(velocity_, a) = 0;
                    At(position, a) += At(velocity_, a) * dt;
                } else {
                    At(velocity_, a) = 0;
                }
            }
            SetContentPosition(position);
            Clamp();
            // Read again because Clamp may have moved the content.
            position = content->localPosition.xy();
        }
    }
    if (dragging_ && inertia && dt > 0 && hasPrevious_) {
        // Blends toward the latest speed to smooth out jitter: a frame of 0.02 s takes 20% of it,
        // one of 0.1 s or longer takes all.
        Vector2 fresh = (position - previous_) / dt;
        velocity_ = Vector2::Lerp(velocity_, fresh, std::min(1.f, dt * 10));
    }
    // Reports moves from any source since the last Update; the first Update only records. If a
    // handler moves the content, previous_ still gets the position read earlier, so that move is
    // reported next frame.
    if (hasPrevious_ && position != previous_) onValueChanged.Invoke(normalizedPosition());
    previous_ = position;
    hasPrevious_ = true;
}

void ScrollRect::Inspect(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["content"] = UiInspect::PathOf(content);
    out["viewport"] = UiInspect::PathOf(viewport);
    out["horizontal"] = horizontal;
    out["vertical"] = vertical;
    out["movementType"] = Name(movementType);
    out["inertia"] = inertia;
    out["decelerationRate"] = decelerationRate;
    out["elasticity"] = elasticity;
    out["normalizedPosition"] = UiInspect::ToJson(normalizedPosition());
    out["velocity"] = UiInspect::ToJson(velocity_);
}
