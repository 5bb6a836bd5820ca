/*
 * Starts tweens and adjusts them through a handle. A factory gets a slot from Tweens::Create and
 * writes the end value and options into its data; the start value is not read here, and no target
 * moves. The setters look the data up again on each call and do nothing when the tween is gone, so
 * a chain or a stored handle may outlive it.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/MotionPolicy.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

// The generation tells this tween from a later one in the same slot; 0 marks a handle that never
// had a tween. Fetch the pointer anew for each use instead of storing it.
TweenData* Tween::data() const { return generation_ ? Tweens::Get(index_, generation_) : nullptr; }

Tween& Tween::SetEase(Ease ease) {
    if (auto* t = data()) t->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has started; a negative delay counts as none.
    if (auto* t = data(); t && !t->started) t->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::KeepMotion(float slowdown) {
    // Must come before the start, because MotionPolicy::OnStartup reads keepMotion then.
    if (auto* t = data(); t && !t->started) {
        t->keepMotion = true;
        // Whether to slow down is decided at this call, and a factor below 1 counts as 1. Calls
        // multiply: two with a factor of 2 make the tween four times as long.
        if (MotionPolicy::reduced) t->duration *= std::max(1.f, slowdown);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* t = data()) {
        t->loops = loops < 0 ? -1 : loops;
        t->loopType = type;
    }
    return *this;
}

// InOutSine is slowest at both ends, so the turns are soft. MotionPolicy holds this combination
// still under reduced motion unless KeepMotion is set.
Tween& Tween::Breathe() { return SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); }

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (auto* t = data()) t->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (auto* t = data()) t->onComplete = std::move(action);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> action) {
    if (auto* t = data()) t->onUpdate = std::move(action);
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    if (auto* t = data()) {
        // Replaces the key that Kill searches for, so a transform tween tied to another object is
        // no longer found under its transform. What the tween animates stays the same.
        t->key = &target;
        t->life = const_cast<Object*>(&target);
        t->checkLife = true;
    }
    return *this;
}

Tween& Tween::Pause() {
    if (auto* t = data()) t->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (auto* t = data()) t->paused = false;
    return *this;
}

void Tween::Kill(bool complete) {
    // End takes only the slot index, so the check must come first: an old handle would otherwise
    // end whichever tween holds the slot now.
    if (data()) Tweens::End(index_, complete);
}

bool Tween::IsActive() const { return data() != nullptr; }

bool Tween::IsPlaying() const {
    auto* t = data();
    return t && !t->paused;
}

int Tween::Kill(const Transform& target, bool complete) { return Tweens::KillByKey(&target, complete); }

// Transform tweens are keyed by the transform, so a GameObject takes a second pass for those, and
// the count covers both. Tweens keyed by its other components, such as a fade of its image, are
// not reached; kill those through the component.
int Tween::Kill(const Object& target, bool complete) {
    int n = Tweens::KillByKey(&target, complete);
    // An object's own tweens are those of its transform too.
    if (auto* g = dynamic_cast<const GameObject*>(&target)) n += Tweens::KillByKey(&g->transform, complete);
    return n;
}

// Transform tweens are keyed by the transform and live as long as its object.
#define TC_TRANSFORM_TWEEN(kind, target, duration) \
    Tweens::Create(kind, &(target), &(target), &(target).gameObject, duration)

Tween Tween::Move(Transform& target, Vector3 to, float duration) {
    Tween h = TC_TRANSFORM_TWEEN(TweenKind::Move, target, duration);
    // The factories use data() without a test, relying on Create to hand back a live slot.
    h.data()->to = to;
    return h;
}

Tween Tween::LocalMove(Transform& target, Vector3 to, float duration) {
    Tween h = TC_TRANSFORM_TWEEN(TweenKind::LocalMove, target, duration);
    h.data()->to = to;
    return h;
}

Tween Tween::Scale(Transform& target, Vector3 to, float duration) {
    Tween h = TC_TRANSFORM_TWEEN(TweenKind::Scale, target, duration);
    h.data()->to = to;
    return h;
}

Tween Tween::Rotate(Transform& target, Vector3 angles, float duration, RotateMode mode) {
    Tween h = TC_TRANSFORM_TWEEN(TweenKind::Rotate, target, duration);
    TweenData* t = h.data();
    t->to = angles;
    t->rotateMode = mode;
    return h;
}

Tween Tween::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    Tween h = TC_TRANSFORM_TWEEN(TweenKind::PunchScale, target, duration);
    TweenData* t = h.data();
    // `to` holds the amount to add, not an end scale; MotionPolicy measures it that way and zeroes
    // it to still the punch.
    t->to = punch;
    // At least one swing, even for a count of zero or less.
    t->count = std::max(1, vibrato);
    t->power = Mathf::Clamp01(elasticity);
    return h;
}

Tween Tween::Jump(Transform& target, Vector3 to, float height, int jumps, float duration, Space space) {
    Tween h = TC_TRANSFORM_TWEEN(TweenKind::Jump, target, duration);
    TweenData* t = h.data();
    t->to = to;
    // The arc height shares `power` with the elasticity of a punch and the randomness of a shake;
    // MotionPolicy sets it to 0 to flatten the arc.
    t->power = height;
    t->count = std::max(1, jumps);
    t->space = space;
    return h;
}

Tween Tween::ShakeRotation(Transform& target, float duration, Vector3 strength, int vibrato, float randomness,
                           bool fadeOut) {
    Tween h = TC_TRANSFORM_TWEEN(TweenKind::ShakeRotation, target, duration);
    TweenData* t = h.data();
    // `to` carries the strength per axis here, not end angles, since a shake ends where it began.
    t->to = strength;
    t->count = std::max(1, vibrato);
    t->power = randomness;
    t->fadeOut = fadeOut;
    return h;
}

Tween Tween::Path(Transform& target, std::vector<Vector3> waypoints, float duration, PathType type, PathMode mode,
                  int resolution, Space space) {
    Tween h = TC_TRANSFORM_TWEEN(TweenKind::Path, target, duration);
    TweenData* t = h.data();
    // The list is stored as given, without the start position, which is not known until the tween
    // starts.
    t->points = std::move(waypoints);
    t->pathType = type;
    t->pathMode = mode;
    t->count = std::max(1, resolution);
    t->space = space;
    return h;
}

#undef TC_TRANSFORM_TWEEN

Tween Tween::Alpha(Graphic& target, float to, float duration) {
    // The component itself is the lifetime here, whereas a transform tween lives as long as its
    // game object.
    Tween h = Tweens::Create(TweenKind::GraphicAlpha, &target, &target, &target, duration);
    h.data()->to.x = to;
    return h;
}

Tween Tween::Alpha(SpriteRenderer& target, float to, float duration) {
    Tween h = Tweens::Create(TweenKind::SpriteAlpha, &target, &target, &target, duration);
    h.data()->to.x = to;
    return h;
}

Tween Tween::Alpha(CanvasGroup& target, float to, float duration) {
    Tween h = Tweens::Create(TweenKind::GroupAlpha, &target, &target, &target, duration);
    h.data()->to.x = to;
    return h;
}

Tween Tween::Fill(Image& target, float to, float duration) {
    Tween h = Tweens::Create(TweenKind::Fill, &target, &target, &target, duration);
    h.data()->to.x = to;
    return h;
}

Tween Tween::Color(Graphic& target, ::Color to, float duration) {
    Tween h = Tweens::Create(TweenKind::GraphicColor, &target, &target, &target, duration);
    // Colours have their own field, as `to` has no room for a fourth channel.
    h.data()->toColor = to;
    return h;
}

Tween Tween::Color(SpriteRenderer& target, ::Color to, float duration) {
    Tween h = Tweens::Create(TweenKind::SpriteColor, &target, &target, &target, duration);
    h.data()->toColor = to;
    return h;
}

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    // No key, target or lifetime: until SetTarget ties it to an object, Kill(object) cannot find
    // this tween, and whatever the two functions capture must outlive it.
    Tween h = Tweens::Create(TweenKind::FloatValue, nullptr, nullptr, nullptr, duration);
    TweenData* t = h.data();
    // The float travels in x, so both forms of To share the same getter and setter fields. An
    // empty function is left unwrapped, because a lambda around it would look set and throw when
    // called.
    if (getter) t->getter = [g = std::move(getter)] { return Vector3{g(), 0, 0}; };
    if (setter) t->setter = [s = std::move(setter)](Vector3 v) { s(v.x); };
    t->to = {to, 0, 0};
    return h;
}

Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration) {
    Tween h = Tweens::Create(TweenKind::VectorValue, nullptr, nullptr, nullptr, duration);
    TweenData* t = h.data();
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->to = to;
    return h;
}
