/*
 * Works out and plays the turn of a prize wheel. TargetAngle gives the stop, Step moves progress
 * from 0 to 1 at a speed read from the curve, and the angle is that share of the target. Turn
 * calls Step once a frame and applies the result to the wheel and the pointer, while FadeIn and
 * FadeOut serve the panel around them.
 */
#include "goals/WheelSpin.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/Tweening.h"

float WheelSpin::Evaluate(const Curve& curve, float progress) {
    if (curve.empty()) return 1;
    if (progress <= curve.front().time) return curve.front().value;
    if (progress >= curve.back().time) return curve.back().value;
    // Keys must be in time order. Between (0, 1) and (1, 0.2), progress 0.25 gives 1 - 0.8 * 0.25
    // = 0.8.
    for (size_t i = 1; i < curve.size(); ++i) {
        const Keyframe<float>& a = curve[i - 1];
        const Keyframe<float>& b = curve[i];
        if (progress > b.time) continue;
        const float span = b.time - a.time;
        if (span <= 0) return b.value;
        return a.value + (b.value - a.value) * (progress - a.time) / span;
    }
    return curve.back().value;
}

float WheelSpin::TargetAngle(int spinNum, int extraTurns, int winner) {
    // Extra turns are whole circles and do not change the resting slot: spinNum 40, extraTurns -1
    // and winner 3 make 35 slots or 1575 degrees, four circles and 135 degrees, which is slot 3.
    return static_cast<float>(spinNum + kSlots * extraTurns + winner) * kSlotAngle;
}

WheelSpin::WheelSpin(float target, const Curve* curve, float speedMod, float speed, float maxDuration)
    : target(target), curve_(curve), speedMod_(speedMod), speed_(speed), maxDuration_(maxDuration) {}

float WheelSpin::Factor(float at) const {
    const float f = curve_ ? Evaluate(*curve_, std::clamp(at, 0.f, 1.f)) : 1.f;
    return std::max(f, kMinFactor);
}

float WheelSpin::Advance(float dt) const {
    // Progress per second; the midpoint keeps a long frame from overshooting where the curve falls.
    const float perSecond = speed_ * speedMod_ * kTunedFrameRate;
    const float half = progress + perSecond * Factor(progress) * dt / 2;
    // Speed 0.02, speedMod 0.1 and a steady factor of 1 make 0.12 a second, a turn of about 8.3
    // seconds.
    return perSecond * Factor(half) * dt;
}

bool WheelSpin::Step(float dt, bool rotationFirst) {
    ticked_ = false;
    if (done()) return false;
    dt = std::max(dt, 0.f);
    if (rotationFirst) angle_ = target * std::clamp(progress, 0.f, 1.f);
    progress += Advance(dt);
    elapsed += dt;
    if (elapsed >= maxDuration_) progress = std::max(progress, 1.f);
    const float turned = target * std::clamp(progress, 0.f, 1.f);
    if (!rotationFirst) angle_ = turned;
    // tickAngle starts at 22, so the first tick comes past 67 degrees. One long step to 160 passes
    // 67, 112 and 157 but reports a single tick.
    while (turned > tickAngle + kSlotAngle) {
        tickAngle += kSlotAngle;
        ticked_ = true;
    }
    // With rotationFirst the angle lags a step behind, so the last step puts it on the target.
    if (done()) angle_ = target;
    return !done();
}

// The routine holds its own copy of the spin, but the curve inside is a pointer and must outlive
// the turn.
Routine WheelSpin::Turn(WheelSpin spin, Ref<GameObject> wheel, Ref<GameObject> pointer, Clock clock, bool rotationFirst,
                        std::function<void()> onTick, std::function<void()> onTurned) {
    const Vector3 rest = pointer ? pointer->transform.localPosition : Vector3{};
    const Vector3 up = rest + Vector3{0, kTickLift, 0};
    while (!spin.done()) {
        const float dt = clock == Clock::Real ? Time::unscaledDeltaTime : Time::deltaTime;
        spin.Step(dt, rotationFirst);
        if (wheel) wheel->transform.localEulerAngles.z = spin.angle();
        if (onTurned) onTurned();
        if (pointer) {
            Transform& p = pointer->transform;
            if (spin.ticked()) {
                p.localPosition = up;
                if (onTick) onTick();
            }
            // Back toward its rest at a bounded speed; it tips with its lift.
            const float lift = std::max(0.f, p.localPosition.y - rest.y - kPointerReturn * dt);
            p.localPosition = {rest.x, rest.y + lift, 0};
            // At a lift of 5.5 the pointer tips 18 * 5.5 / 9 = 11 degrees.
            p.localEulerAngles.z = kTickTilt * lift / kTickLift;
        }
        co_await Wait::EndOfFrame();
    }
    if (wheel) wheel->transform.localEulerAngles.z = spin.target;
    if (onTurned) onTurned();
    if (pointer) {
        pointer->transform.localPosition = {rest.x, rest.y, 0};
        pointer->transform.localEulerAngles.z = 0;
    }
}

void WheelSpin::FadeIn(GameObject& panel, Clock clock) {
    if (auto* g = panel.GetComponent<CanvasGroup>()) {
        g->alpha = 0;
        Tweening::TweenAlphaTo(*g, 1, kPanelFade, clock == Clock::Real);
    }
}

Routine WheelSpin::FadeOut(Ref<GameObject> panel, Clock clock, bool deactivate) {
    if (!panel) co_return;
    if (auto* g = panel->GetComponent<CanvasGroup>()) Tweening::TweenAlphaTo(*g, 0, kPanelFade, clock == Clock::Real);
    if (clock == Clock::Real) co_await Wait::Realtime(kPanelFade);
    else co_await Wait::Seconds(kPanelFade);
    // Tested again because the panel may have gone during the wait.
    if (deactivate && panel) panel->SetActive(false);
}
