/*
 * Measures how far a tween carries its target on screen and, under reduced motion, rewrites the
 * tween as it starts so that it moves less or not at all. OnStartup measures from the tween's
 * start value, so that must be filled in before the call. The measuring functions only read the
 * tween; OnStartup changes it in place and then shows the result to the observer.
 */
#include "engine/tween/MotionPolicy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenData.h"
#include "engine/ui/Canvas.h"

namespace {
// The cast checks nothing, so call this only for kinds that MovesTransform accepts; other tweens
// may target a graphic or an image.
const Transform& TransformOf(const TweenData& t) { return *static_cast<const Transform*>(t.target); }

bool MovesTransform(TweenKind k) {
    switch (k) {
        case TweenKind::Move:
        case TweenKind::LocalMove:
        case TweenKind::Scale:
        case TweenKind::Rotate:
        case TweenKind::PunchScale:
        case TweenKind::Jump:
        case TweenKind::ShakeRotation:
        case TweenKind::Path: return true;
        default: return false;
    }
}

// UI units are reference pixels; world units are drawn at the camera's pixels per unit.
float PixelsPerUnit(const Transform& tr) {
    return tr.gameObject.GetComponentInParent<Canvas>() ? 1.f : Screen::pixelsPerUnit;
}

// A way in the coordinates `local` is given in (the parent's for local moves), in world units.
float WorldLength(const Transform& tr, Vector3 delta, bool local) {
    // Depth is dropped: a move along z alone counts as no travel.
    Vector2 d{delta.x, delta.y};
    if (local && tr.parent()) d = tr.parent()->WorldMatrix().ApplyVector(d);
    return d.Length();
}

// Drawn size of the object at scale 1, in world units.
Vector2 UnscaledWorldSize(const Transform& tr) {
    Vector2 size = tr.size;
    if (!tr.gameObject.GetComponentInParent<Canvas>()) {
        const auto* sprite = tr.gameObject.GetComponent<SpriteRenderer>();
        // Without a canvas or a sprite the size is zero, so scaling such an object counts as no
        // travel and is not cut.
        size = sprite ? sprite->drawSize() : Vector2{0, 0};
    }
    Vector3 parentScale = tr.parent() ? tr.parent()->lossyScale() : Vector3{1, 1, 1};
    return {std::fabs(size.x * parentScale.x), std::fabs(size.y * parentScale.y)};
}

// The bounces stay between 0 and 1 but turn back on the way, so they are replaced as well.
bool Overshoots(Ease e) {
    switch (e) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
        case Ease::InBounce:
        case Ease::OutBounce:
        case Ease::InOutBounce:
        case Ease::InElastic:
        case Ease::OutElastic: return true;
        default: return false;
    }
}
}  // namespace

float MotionPolicy::TravelPixels(const TweenData& t) {
    if (!t.target || !MovesTransform(t.kind)) return 0;
    const Transform& tr = TransformOf(t);
    const float ppu = PixelsPerUnit(tr);
    switch (t.kind) {
        case TweenKind::Move: return WorldLength(tr, t.to - t.from, false) * ppu;
        case TweenKind::LocalMove: return WorldLength(tr, t.to - t.from, true) * ppu;
        case TweenKind::Jump: {
            const bool local = t.space == Space::Local;
            const float way = WorldLength(tr, t.to - t.from, local);
            const float arc = t.cut ? 0.f : WorldLength(tr, {0, t.power, 0}, local);
            // The larger of the two counts, not their sum: 10 pixels along with an arc of 30 gives
            // 30.
            return std::max(way, arc) * ppu;
        }
        case TweenKind::Path: {
            float far = 0;
            // Takes the waypoint farthest from the start, not the length of the path, so a closed
            // loop still counts by its reach.
            for (Vector3 p : t.points) far = std::max(far, WorldLength(tr, p - t.from, t.space == Space::Local));
            return far * ppu;
        }
        case TweenKind::Scale:
        case TweenKind::PunchScale: {
            // A punch holds the change itself in `to`, a scale tween its end value. On a canvas,
            // 100 by 40 units growing from 1 to 1.2 changes by 20 and 8, so the travel is 20
            // pixels.
            const Vector3 change = t.kind == TweenKind::Scale ? t.to - t.from : t.to;
            const Vector2 size = UnscaledWorldSize(tr);
            return std::max(std::fabs(change.x) * size.x, std::fabs(change.y) * size.y) * ppu;
        }
        default: return 0;
    }
}

float MotionPolicy::ShakeDegrees(const TweenData& t) {
    if (t.kind != TweenKind::ShakeRotation) return 0;
    float most = 0;
    for (Vector3 p : t.points) most = std::max({most, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return most;
}

void MotionPolicy::OnStartup(TweenData& t) {
    if (reduced && !t.keepMotion && MovesTransform(t.kind)) {
        if (Overshoots(t.ease)) t.ease = Ease::OutQuad;
        // Endless and back and forth, the pair that Tween::Breathe sets. Such a tween would never
        // come to rest, so it is held still whatever its size.
        const bool breathing = t.loops < 0 && t.loopType == LoopType::Yoyo;
        switch (t.kind) {
            case TweenKind::ShakeRotation:
                for (Vector3& p : t.points) p = {};
                break;
            case TweenKind::PunchScale: t.to = {}; break;
            case TweenKind::Rotate:
                if (breathing) t.delta = {};
                break;
            default:
                if (breathing) {
                    // With both ends equal the tween keeps running but stays at its start value;
                    // path points and arc height must go too, or they would still move it.
                    t.to = t.from;
                    if (t.kind == TweenKind::Path) t.points.assign(t.points.size(), t.from);
                    t.power = 0;
                } else if (TravelPixels(t) > maxTravelPixels) {
                    // Only travel above the limit is cut: 30 pixels land at once, 24 still play.
                    // The duration stays, so completion comes at its usual time.
                    t.cut = true;
                    t.power = 0;
                }
                break;
        }
    }
    // Runs for tweens the policy left alone too, and last, so the observer sees the final values.
    if (observer) observer(t);
}
