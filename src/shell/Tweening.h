#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class CanvasGroup;
class Image;
class SpriteRenderer;
class Text;
class Transform;

// The game's one entry point to the tweens: start a move, scale, fade, jump or punch and forget
// it. Every tween keeps the facility's default easing; ignoreTimeScale runs it in real time, also
// while the game is paused.
class Tweening {
public:
    static constexpr float baseDuration = 1.0f;
    static constexpr float baseJumpForce = 0.7f;

    static Tween Move(Transform& form, Vector3 targetPos, float duration = baseDuration, bool ignoreTimeScale = false);
    static Tween MoveAction(Transform& form, Vector3 targetPos, float duration, bool ignoreTimeScale,
                            std::function<void()> action);
    static Tween LocalMove(Transform& form, Vector3 targetPos, float duration = baseDuration,
                           bool ignoreTimeScale = false);
    static Tween LocalMoveAction(Transform& form, Vector3 targetPos, float duration, bool ignoreTimeScale,
                                 std::function<void()> action);
    static Tween Scale(Transform& form, Vector3 targetScale, float duration = baseDuration,
                       bool ignoreTimeScale = false);
    static Tween ScaleAction(Transform& form, Vector3 targetScale, float duration, bool ignoreTimeScale,
                             std::function<void()> action);
    // Springs the scale out by targetScale (added to the current scale) and back.
    static Tween PingPongScale(Transform& form, Vector3 targetScale, float duration = baseDuration,
                               std::function<void()> action = {});
    // rotateMod: 0 the short way, 1 through every degree, 2 add about the world axes, 3 add about
    // the object's own axes.
    static Tween LocalRotate(Transform& form, Vector3 targetRotation, float duration = baseDuration, int rotateMod = 0);
    static Tween Jump(Transform& form, Vector3 targetPos, float duration = baseDuration,
                      float jumpForce = baseJumpForce);
    static Tween LocalJump(Transform& form, Vector3 targetPos, float duration = baseDuration,
                           float jumpForce = baseJumpForce);
    static Tween Shake(Transform& form, float duration = baseDuration);

    static Tween TweenAlphaTo(Image& renderer, float value, float duration = baseDuration);
    static Tween TweenAlphaTo(SpriteRenderer& renderer, float value, float duration = baseDuration,
                              bool ignoreTimeScale = false);
    static Tween TweenAlphaTo(CanvasGroup& renderer, float value, float duration = baseDuration,
                              bool ignoreTimeScale = false);
    static Tween TweenAlphaToAction(CanvasGroup& renderer, float value, float duration, bool ignoreTimeScale,
                                    std::function<void()> action);
    static Tween TweenAlphaTo(Text& renderer, float value, float duration = baseDuration, bool ignoreTimeScale = false);
    static Tween TweenFillTo(Image& renderer, float value, float duration = baseDuration);

    // Ends every tween on the transform at once, each at its end value, its action called.
    static void Stop(Transform& form);
};
