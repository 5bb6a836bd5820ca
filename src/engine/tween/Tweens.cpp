/*
 * Steps pooled tweens and writes their values to transforms, graphics and game setters. Create
 * fills a slot; each Update adds the frame time, calls Startup once the delay has passed to take
 * the start values, then Apply for the current share of the cycle, and End when the loops are used
 * up. Getters, setters and callbacks may create or end tweens, which can move pool_ or reuse a
 * slot. Code that goes on after such a call therefore indexes pool_ again and compares the
 * generation.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/MotionPolicy.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {
Transform& TransformOf(TweenData& t) { return *static_cast<Transform*>(t.target); }

void SetPosition(Transform& tr, Space space, Vector3 p) {
    if (space == Space::World) tr.SetPosition(p);
    else tr.localPosition = p;
}

Vector3 PositionOf(const Transform& tr, Space space) {
    return space == Space::World ? tr.position() : tr.localPosition;
}

// Share of the punch (1 = the full punch) at `share` of the time: swings out, back past the start
// by `elasticity` of the swing, out again, each swing smaller, ending at rest.
float PunchShape(float share, int vibrato, float elasticity) {
    // At least two segments, so that segments - 1 below is not zero. With vibrato 2 and elasticity
    // 0.5 there are four, and the swing points are 0, 1, -0.333, 0.333, 0.
    int segments = std::max(2, 2 * vibrato);
    auto point = [&](int k) -> float {
        if (k <= 0 || k >= segments) return 0;
        float amplitude = 1 - static_cast<float>(k - 1) / static_cast<float>(segments - 1);
        return (k % 2 == 1) ? amplitude : -elasticity * amplitude;
    };
    float pos = Mathf::Clamp01(share) * static_cast<float>(segments);
    int k = std::min(static_cast<int>(pos), segments - 1);
    float u = pos - static_cast<float>(k);
    float eased = Easing::Evaluate(k == 0 ? Ease::OutQuad : Ease::InOutSine, u);
    return Mathf::LerpUnclamped(point(k), point(k + 1), eased);
}

// Offset of the shake at `share` of the time: straight lines between the shake points, from rest
// and back to rest.
Vector3 ShakeOffset(const std::vector<Vector3>& points, float share) {
    int segments = static_cast<int>(points.size()) + 1;
    float pos = Mathf::Clamp01(share) * static_cast<float>(segments);
    int k = std::min(static_cast<int>(pos), segments - 1);
    float u = pos - static_cast<float>(k);
    Vector3 a = k == 0 ? Vector3{} : points[static_cast<size_t>(k) - 1];
    Vector3 b = k + 1 >= segments ? Vector3{} : points[static_cast<size_t>(k)];
    return Vector3::Lerp(a, b, u);
}

// Xorshift: a state of 0 would stay 0 for ever, so s must start non-zero.
uint32_t NextRandom(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
float RandomSigned(uint32_t& s) { return static_cast<float>(NextRandom(s) % 20001u) / 10000.f - 1; }

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Masked(Vector3 v, Vector3 mask) {
    return {mask.x != 0 ? v.x : 0, mask.y != 0 ? v.y : 0, mask.z != 0 ? v.z : 0};
}
Vector3 Normalized(Vector3 v) {
    float l = v.Length();
    return l > 1e-6f ? v / l : Vector3{};
}

// Each shake heads back roughly where the last came from, turned by up to `randomness` degrees,
// only along the axes that have a strength.
std::vector<Vector3> ShakePoints(Vector3 strength, int vibrato, float randomness, bool fadeOut, uint32_t seed) {
    std::vector<Vector3> points;
    int n = std::max(1, vibrato);
    points.reserve(static_cast<size_t>(n));
    uint32_t s = seed ? seed : 0x9e3779b9u;
    Vector3 dir;
    // A draw may come out too short to normalize, hence the retries. If strength is zero on all
    // axes, dir stays zero and so do all the points.
    for (int tries = 0; tries < 8 && dir.Length() < 1e-3f; ++tries)
        dir = Normalized(Masked({RandomSigned(s), RandomSigned(s), RandomSigned(s)}, strength));
    float maxTurn = Mathf::Clamp(randomness, 0.f, 180.f) * Mathf::Deg2Rad;
    for (int k = 0; k < n; ++k) {
        // Fading with n = 4 gives amplitudes 1, 0.75, 0.5 and 0.25; ShakeOffset adds the final
        // return to rest.
        float amplitude = fadeOut ? static_cast<float>(n - k) / static_cast<float>(n) : 1.f;
        float scale = 1;
        if (k > 0) {
            Vector3 back = dir * -1.f;
            Vector3 side = Masked({RandomSigned(s), RandomSigned(s), RandomSigned(s)}, strength);
            // Takes out the part of side that lies along back, so that the cosine and sine below
            // turn dir by exactly `turn`. With one axis of strength nothing is left and side
            // becomes zero.
            side = Normalized(side - back * Dot(side, back));
            float turn = RandomSigned(s) * maxTurn;
            if (side.Length() > 0) {
                dir = Normalized(back * std::cos(turn) + side * std::sin(turn));
            } else {
                // One axis only: the turn shows as a shorter swing.
                dir = back;
                scale = std::abs(std::cos(turn));
            }
        }
        points.push_back(Vector3::Scale(dir, strength) * (amplitude * scale));
    }
    return points;
}

uint32_t shakeSeed = 0x2545f491u;
}  // namespace

void Tweens::Install() {
    uint32_t mine = ++installation_;
    Engine::AddPhaseHook(Engine::Phase::Tweens, [mine] {
        if (mine == installation_) Update(Time::deltaTime, Time::unscaledDeltaTime);
    });
}

Tween Tweens::Create(TweenKind kind, const void* key, void* target, const Object* life, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    TweenData& t = pool_[index];
    if (t.generation == 0) t.generation = 1;  // 0 is the empty handle
    t.active = true;
    t.kind = kind;
    t.key = key;
    t.target = target;
    t.duration = std::max(0.f, duration);
    t.birth = nextBirth_++;
    if (life) {
        // checkLife records that an owner was given; a null life alone could not tell a destroyed
        // owner from a tween that has none.
        t.life = const_cast<Object*>(life);
        t.checkLife = true;
    }
    if (kind == TweenKind::ShakeRotation) {
        NextRandom(shakeSeed);
        t.seed = shakeSeed;
    }
    ++activeCount_;
    return Tween(index, t.generation);
}

TweenData* Tweens::Get(uint32_t index, uint32_t generation) {
    if (index >= pool_.size()) return nullptr;
    TweenData& t = pool_[index];
    return t.active && t.generation == generation ? &t : nullptr;
}

bool Tweens::IsSame(uint32_t index, uint32_t generation) { return Get(index, generation) != nullptr; }

void Tweens::Free(uint32_t index) {
    TweenData& t = pool_[index];
    // Freeing twice must do nothing, or the index would be in free_ twice and two tweens would
    // share the slot.
    if (!t.active) return;
    // Raising the generation makes old handles fail in Get. The reset drops callbacks, points and
    // the life reference; the number is carried over it and skips 0 on wrapping.
    uint32_t next = t.generation + 1;
    t = TweenData{};
    t.generation = next ? next : 1;
    free_.push_back(index);
    --activeCount_;
}

void Tweens::Clear() {
    for (uint32_t i = 0; i < pool_.size(); ++i) Free(i);
}

bool Tweens::Startup(uint32_t index) {
    TweenData& t = pool_[index];
    // Set before any getter runs: a getter that completes its own tween then reaches End without
    // starting up a second time.
    t.started = true;
    switch (t.kind) {
        case TweenKind::Move: t.from = TransformOf(t).position(); break;
        case TweenKind::LocalMove: t.from = TransformOf(t).localPosition; break;
        case TweenKind::Scale:
        case TweenKind::PunchScale: t.from = TransformOf(t).localScale; break;
        case TweenKind::Rotate: {
            Transform& tr = TransformOf(t);
            t.from = tr.localEulerAngles;
            switch (t.rotateMode) {
                case RotateMode::Shortest:
                    // From 350 to 10 the delta is 20, so the angle runs up towards 370, and Apply
                    // writes 10 at the end.
                    t.delta = {Mathf::DeltaAngle(t.from.x, t.to.x), Mathf::DeltaAngle(t.from.y, t.to.y),
                               Mathf::DeltaAngle(t.from.z, t.to.z)};
                    break;
                case RotateMode::FullBeyond360: t.delta = t.to - t.from; break;
                case RotateMode::LocalAxisAdd: t.delta = t.to; break;
                case RotateMode::WorldAxisAdd: {
                    // Turns about z are the same in every frame of the plane; the tilt axes turn
                    // with the parent.
                    float a = -(tr.parent() ? tr.parent()->worldZRotation() : 0.f) * Mathf::Deg2Rad;
                    // Turns the x and y amounts by minus the parent's z rotation: under a parent
                    // at 90 degrees, (30, 0, 0) becomes (0, -30, 0).
                    t.delta = {std::cos(a) * t.to.x - std::sin(a) * t.to.y, std::sin(a) * t.to.x + std::cos(a) * t.to.y,
                               t.to.z};
                    break;
                }
            }
            break;
        }
        case TweenKind::Jump: t.from = PositionOf(TransformOf(t), t.space); break;
        case TweenKind::ShakeRotation:
            t.from = TransformOf(t).localEulerAngles;
            t.points = ShakePoints(t.to, t.count, t.power, t.fadeOut, t.seed);
            break;
        case TweenKind::Path: {
            t.from = PositionOf(TransformOf(t), t.space);
            std::vector<Vector3> points;
            points.reserve(t.points.size() + 1);
            // The path begins where the object is when the delay ends. In TopDown2D, z is
            // flattened before the lengths are measured, so depth does not affect the speed.
            points.push_back(t.from);
            for (Vector3 p : t.points) {
                if (t.pathMode == PathMode::TopDown2D) p.z = t.from.z;
                points.push_back(p);
            }
            t.path = TweenPath(std::move(points), t.pathType, t.count);
            break;
        }
        case TweenKind::GraphicAlpha: t.from.x = static_cast<Graphic*>(t.target)->color.a; break;
        case TweenKind::SpriteAlpha: t.from.x = static_cast<SpriteRenderer*>(t.target)->color.a; break;
        case TweenKind::GroupAlpha: t.from.x = static_cast<CanvasGroup*>(t.target)->alpha; break;
        case TweenKind::Fill: t.from.x = static_cast<Image*>(t.target)->fillAmount; break;
        case TweenKind::GraphicColor: t.fromColor = static_cast<Graphic*>(t.target)->color; break;
        case TweenKind::SpriteColor: t.fromColor = static_cast<SpriteRenderer*>(t.target)->color; break;
        case TweenKind::FloatValue:
        case TweenKind::VectorValue: {
            if (!t.getter) break;
            // Game code may start or end tweens here: call it from outside the pool.
            uint32_t generation = t.generation;
            // Moved out so that the function being run is not destroyed or moved if it ends this
            // tween or makes the pool grow. From the call on, t may dangle.
            auto getter = std::move(t.getter);
            Vector3 v = getter();
            if (!IsSame(index, generation)) return false;
            pool_[index].from = v;
            pool_[index].getter = std::move(getter);
            break;
        }
    }
    MotionPolicy::OnStartup(pool_[index]);
    return true;
}

bool Tweens::Apply(uint32_t index, bool backwards, float share) {
    TweenData& t = pool_[index];
    // Mirrored before easing, so a yoyo's way back retraces the eased way out.
    if (backwards) share = 1 - share;
    float e = t.cut ? (backwards ? 0.f : 1.f) : Easing::Evaluate(t.ease, share);
    switch (t.kind) {
        case TweenKind::Move: TransformOf(t).SetPosition(Vector3::Lerp(t.from, t.to, e)); break;
        case TweenKind::LocalMove: TransformOf(t).localPosition = Vector3::Lerp(t.from, t.to, e); break;
        case TweenKind::Scale: TransformOf(t).localScale = Vector3::Lerp(t.from, t.to, e); break;
        case TweenKind::Rotate:
            // The short way ends on the very angles asked for, not on an equal turn beyond 360.
            TransformOf(t).localEulerAngles = (share >= 1 && t.rotateMode == RotateMode::Shortest)
                                                  ? t.to
                                                  : t.from + t.delta * e;
            break;
        case TweenKind::PunchScale:
            TransformOf(t).localScale = t.from + t.to * PunchShape(share, t.count, t.power);
            break;
        case TweenKind::Jump: {
            Vector3 p = Vector3::Lerp(t.from, t.to, e);
            int jumps = std::max(1, t.count);
            // The hop follows share while the ground position follows e. With 2 jumps, share 0.75
            // gives along 1.5 and u 0.5, the top of the second hop, where 4 * u * (1 - u) is 1.
            float along = Mathf::Clamp01(share) * static_cast<float>(jumps);
            float u = along - std::min(std::floor(along), static_cast<float>(jumps - 1));
            p.y += t.power * 4 * u * (1 - u);
            SetPosition(TransformOf(t), t.space, p);
            break;
        }
        case TweenKind::ShakeRotation: TransformOf(t).localEulerAngles = t.from + ShakeOffset(t.points, share); break;
        case TweenKind::Path: {
            Vector3 p = t.path.PointAt(e);
            if (t.pathMode == PathMode::TopDown2D) p.z = t.from.z;
            SetPosition(TransformOf(t), t.space, p);
            break;
        }
        case TweenKind::GraphicAlpha:
            static_cast<Graphic*>(t.target)->color.a = Mathf::LerpUnclamped(t.from.x, t.to.x, e);
            break;
        case TweenKind::SpriteAlpha:
            static_cast<SpriteRenderer*>(t.target)->color.a = Mathf::LerpUnclamped(t.from.x, t.to.x, e);
            break;
        case TweenKind::GroupAlpha:
            static_cast<CanvasGroup*>(t.target)->alpha = Mathf::LerpUnclamped(t.from.x, t.to.x, e);
            break;
        case TweenKind::Fill:
            static_cast<Image*>(t.target)->fillAmount = Mathf::LerpUnclamped(t.from.x, t.to.x, e);
            break;
        case TweenKind::GraphicColor:
            static_cast<Graphic*>(t.target)->color = Color::Lerp(t.fromColor, t.toColor, e);
            break;
        case TweenKind::SpriteColor:
            static_cast<SpriteRenderer*>(t.target)->color = Color::Lerp(t.fromColor, t.toColor, e);
            break;
        case TweenKind::FloatValue:
        case TweenKind::VectorValue: {
            if (!t.setter) break;
            uint32_t generation = t.generation;
            // Moved out during the call for the same reason as the getter in Startup; returning
            // false tells the caller that the tween is gone.
            auto setter = std::move(t.setter);
            setter(Vector3::Lerp(t.from, t.to, e));
            if (!IsSame(index, generation)) return false;
            pool_[index].setter = std::move(setter);
            break;
        }
    }
    return true;
}

bool Tweens::ApplyEnd(uint32_t index) {
    const TweenData& t = pool_[index];
    // An even number of yoyo cycles finishes on the way back: loops 2 ends at the start value,
    // loops 3 at the end value.
    bool backwards = t.loops > 0 && t.loopType == LoopType::Yoyo && (t.loops % 2 == 0);
    return Apply(index, backwards, 1);
}

void Tweens::End(uint32_t index, bool complete) {
    if (index >= pool_.size() || !pool_[index].active) return;
    uint32_t generation = pool_[index].generation;
    // A tween whose owner is gone is freed without touching the target or calling back.
    if (complete && (!pool_[index].checkLife || pool_[index].life)) {
        // Completing during the delay still needs the start values, deltas and path that Apply
        // reads.
        if (!pool_[index].started && !Startup(index)) return;
        if (!ApplyEnd(index)) return;
        if (!IsSame(index, generation)) return;
        // The slot is freed before the callback runs, so the callback can start or kill tweens,
        // even on the same key, without meeting this one.
        auto done = std::move(pool_[index].onComplete);
        Free(index);
        if (done) done();
        return;
    }
    Free(index);
}

int Tweens::KillByKey(const void* key, bool complete) {
    // Tweens created without a key hold null, so a null key must not match them.
    if (!key) return 0;
    // Completion callbacks may start tweens with the same key; their birth is at or above this
    // mark, so they survive.
    uint64_t before = nextBirth_;
    int n = 0;
    for (uint32_t i = 0; i < pool_.size(); ++i) {
        const TweenData& t = pool_[i];
        if (!t.active || t.key != key || t.birth >= before) continue;
        End(i, complete);
        ++n;
    }
    return n;
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    // A tween created by a callback during this pass waits for the next one, whichever slot it
    // gets.
    uint64_t before = nextBirth_;
    for (uint32_t i = 0; i < pool_.size(); ++i) {
        TweenData& t = pool_[i];
        if (!t.active || t.birth >= before) continue;
        if (t.checkLife && !t.life) {
            Free(i);
            continue;
        }
        // Comes after the life check, so a paused tween still ends with its owner. A pause also
        // stops the delay.
        if (t.paused) continue;
        t.elapsed += t.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        if (t.elapsed < t.delay) continue;
        uint32_t generation = t.generation;
        if (!t.started && !Startup(i)) continue;

        // Startup may have moved the pool, so t is not used from here on.
        const TweenData& s = pool_[i];
        double run = s.elapsed - s.delay;
        // Ends even an endless tween, and keeps the divisions below from dividing by 0.
        if (s.duration <= 0) {
            End(i, true);
            continue;
        }
        // With duration 0.5, delay 0.2 and elapsed 1.45, run is 1.25, cycles 2 and share 0.5. A
        // long frame may skip whole cycles; share is taken from the total, so no time is lost.
        double cycles = std::floor(run / s.duration);
        if (s.loops >= 0 && cycles >= std::max(1, s.loops)) {
            End(i, true);
            continue;
        }
        float share = static_cast<float>((run - cycles * s.duration) / s.duration);
        bool backwards = s.loopType == LoopType::Yoyo && std::fmod(cycles, 2.0) >= 1.0;
        // The finishing step goes through End above, so onUpdate does not run for it.
        if (!Apply(i, backwards, share) || !IsSame(i, generation)) continue;
        if (pool_[i].onUpdate) {
            auto onUpdate = std::move(pool_[i].onUpdate);
            onUpdate();
            // Put back only if the tween is still there and the callback has not given it a new
            // onUpdate.
            if (IsSame(i, generation) && !pool_[i].onUpdate) pool_[i].onUpdate = std::move(onUpdate);
        }
    }
}
