#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenOptions.h"

class CanvasGroup;
class Graphic;
class Image;
class Object;
class SpriteRenderer;
class Transform;
struct TweenData;

// A handle to a running tween; it reads as inactive once the tween has ended (the slot behind it
// may then serve another tween). The static operations start tweens; setters chain:
//
//     Tween::LocalMove(t, {0, 2, 0}, 0.5f).SetDelay(0.2f).SetEase(Ease::OutBack).OnComplete(done);
//
// A tween takes its start value when its delay has passed, eases out-quad unless told otherwise,
// runs in game time unless SetIgnoreTimeScale, and ends silently when its target is destroyed.
// Several tweens of the same property run side by side; nothing is replaced.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `loops` cycles in all (-1: for ever); Yoyo plays every second cycle backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // For ever there and back, easing in and out at each end: the idle pulse or bob of a button or prop.
    Tween& Breathe();
    // Real time: the tween runs on also while the time scale is 0.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // A slow steady drift (street traffic) that reduced motion keeps, taking `slowdown` times as
    // long while it is on; call before the tween starts.
    Tween& KeepMotion(float slowdown);
    Tween& OnComplete(std::function<void()> action);
    Tween& OnUpdate(std::function<void()> action);
    // Ties a value tween to an object: it ends with it and Kill(object) finds it.
    Tween& SetTarget(const Object& target);
    Tween& Pause();
    Tween& Play();

    // Ends the tween; with `complete` it first jumps to its end value and calls its completion.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    bool IsActive() const;
    bool IsPlaying() const;

    // Ends every tween whose target is this transform (or object, or component). Returns how many.
    static int Kill(const Transform& target, bool complete = false);
    static int Kill(const Object& target, bool complete = false);

    // Transforms. Positions are world unless the name says local.
    static Tween Move(Transform& target, Vector3 to, float duration);
    static Tween LocalMove(Transform& target, Vector3 to, float duration);
    static Tween Scale(Transform& target, Vector3 to, float duration);
    // Local Euler angles (degrees). With the adding modes `angles` is the turn to add.
    static Tween Rotate(Transform& target, Vector3 angles, float duration, RotateMode mode = RotateMode::Shortest);
    // Springs the local scale out by `punch` (added to the current scale) and back to it:
    // `vibrato` swings, each swing back going past the start by `elasticity` (0..1) of the last.
    // The swing shape is its own; the ease is not applied to it.
    static Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    // `jumps` arcs of height `height` on the way to `to` (the way eases, the arcs run evenly in time).
    static Tween Jump(Transform& target, Vector3 to, float height, int jumps, float duration,
                      Space space = Space::World);
    // Shakes the local Euler angles about where they are: `vibrato` shakes of up to `strength`
    // degrees per axis, the direction of each next shake turned up to `randomness` degrees from
    // straight back, weaker and weaker with `fadeOut`; ends where it began. No ease applies.
    static Tween ShakeRotation(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    // From the current position through `waypoints` at even speed.
    static Tween Path(Transform& target, std::vector<Vector3> waypoints, float duration,
                      PathType type = PathType::Linear, PathMode mode = PathMode::Full3D, int resolution = 10,
                      Space space = Space::World);

    // Colours. Alpha tweens keep red, green and blue as they are.
    static Tween Alpha(Graphic& target, float to, float duration);  // Image, Text
    static Tween Alpha(SpriteRenderer& target, float to, float duration);
    static Tween Alpha(CanvasGroup& target, float to, float duration);
    static Tween Fill(Image& target, float to, float duration);
    static Tween Color(Graphic& target, ::Color to, float duration);
    static Tween Color(SpriteRenderer& target, ::Color to, float duration);

    // Any value through a getter and a setter (the getter is read once, when the tween starts).
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration);

private:
    friend class Tweens;
    Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    TweenData* data() const;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0: no tween
};
