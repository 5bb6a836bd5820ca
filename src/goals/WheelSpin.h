#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationClip.h"

class GameObject;

// The turning of an eight-slot prize wheel, shared by the affection and the casket wheels: where it
// stops, how far it has turned and when the pointer ticks. Time goes in as frame durations, so a
// spin lasts the same at any frame rate; a speed curve that sags to nothing is floored, and a spin
// never runs past `maxDuration`.
class WheelSpin {
public:
    static constexpr int kSlots = 8;
    static constexpr float kSlotAngle = 45;
    // The factors of the curve and `speedMod` were tuned as steps of one 60 Hz frame.
    static constexpr float kTunedFrameRate = 60;
    // Below this the curve is taken as this: a spin always gets to its end.
    static constexpr float kMinFactor = 0.1f;

    // Speed factor over progress 0 to 1, straight between its keys (`time` is the progress).
    using Curve = std::vector<Keyframe<float>>;
    static float Evaluate(const Curve& curve, float progress);

    // The wheel's final angle in degrees: `spinNum` slots, `extraTurns` (−2 to 2) more whole turns,
    // and the winning slot.
    static float TargetAngle(int spinNum, int extraTurns, int winner);

    // The pointer's tick: how far it jumps up and how fast it falls back, canvas pixels (a UI unit
    // is 100 of them), and how far it tips over as it jumps, degrees.
    static constexpr float kTickLift = 9;
    static constexpr float kPointerReturn = 70;
    static constexpr float kTickTilt = 18;

    // Which clock a wheel turns on.
    enum class Clock { Game, Real };

    // The whole turn of `wheel` to `spin`'s target, one step a rendered frame, the pointer ticking at
    // every slot it passes (`onTick` is told; `onTurned` after each new angle). Ends with the wheel
    // resting on the target.
    static Routine Turn(WheelSpin spin, Ref<GameObject> wheel, Ref<GameObject> pointer, Clock clock, bool rotationFirst,
                        std::function<void()> onTick, std::function<void()> onTurned = {});

    // A wheel's panel fades in and out through its fade group over this long, on the wheel's clock.
    static constexpr float kPanelFade = 0.7f;
    static void FadeIn(GameObject& panel, Clock clock);
    // The fade out; `deactivate` then hides the panel.
    static Routine FadeOut(Ref<GameObject> panel, Clock clock, bool deactivate);

    WheelSpin(float target, const Curve* curve, float speedMod, float speed, float maxDuration);

    // One frame of `dt` seconds. `rotationFirst` reads the angle before the progress moves on (the
    // casket wheel's order). True while the spin goes on.
    bool Step(float dt, bool rotationFirst = false);

    bool done() const { return progress >= 1; }
    // The wheel's angle, degrees.
    float angle() const { return angle_; }
    // The pointer passed a slot during the last step.
    bool ticked() const { return ticked_; }

    float target = 0;
    float progress = 0;
    float tickAngle = 22;
    float elapsed = 0;

private:
    float Factor(float at) const;
    float Advance(float dt) const;

    const Curve* curve_ = nullptr;
    float speedMod_ = 0.1f;
    float speed_ = 0.02f;
    float maxDuration_ = 10;
    float angle_ = 0;
    bool ticked_ = false;
};
