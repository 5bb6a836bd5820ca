/*
 * Wraps the engine's tweens in short calls for moving, scaling, rotating, jumping, shaking, fading
 * and filling. The Action variants build their tween through the plain counterpart and pass it to
 * Then, which attaches the completion callback. The tween is returned, so a caller may configure
 * it further or drop it. Calls without an ignoreTimeScale parameter leave that setting at the
 * engine's default.
 */
#include "shell/Tweening.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
// An empty action is skipped, so callers may pass none. The tween is taken by reference, which is
// why callers hold it in a local first; they return a copy, so the reference does not outlive that
// local.
Tween& Then(Tween& tween, std::function<void()> action) {
    if (action) tween.OnComplete(std::move(action));
    return tween;
}
}  // namespace

// Pass true for ignoreTimeScale when the move must run while the game is paused, as PausePanel
// does at time scale 0.
Tween Tweening::Move(Transform& form, Vector3 targetPos, float duration, bool ignoreTimeScale) {
    return Tween::Move(form, targetPos, duration).SetIgnoreTimeScale(ignoreTimeScale);
}

Tween Tweening::MoveAction(Transform& form, Vector3 targetPos, float duration, bool ignoreTimeScale,
                           std::function<void()> action) {
    Tween t = Move(form, targetPos, duration, ignoreTimeScale);
    return Then(t, std::move(action));
}

// The target is relative to the parent, so {0, 0, 0} means the parent's origin and not the
// world's.
Tween Tweening::LocalMove(Transform& form, Vector3 targetPos, float duration, bool ignoreTimeScale) {
    return Tween::LocalMove(form, targetPos, duration).SetIgnoreTimeScale(ignoreTimeScale);
}

Tween Tweening::LocalMoveAction(Transform& form, Vector3 targetPos, float duration, bool ignoreTimeScale,
                                std::function<void()> action) {
    Tween t = LocalMove(form, targetPos, duration, ignoreTimeScale);
    return Then(t, std::move(action));
}

Tween Tweening::Scale(Transform& form, Vector3 targetScale, float duration, bool ignoreTimeScale) {
    return Tween::Scale(form, targetScale, duration).SetIgnoreTimeScale(ignoreTimeScale);
}

Tween Tweening::ScaleAction(Transform& form, Vector3 targetScale, float duration, bool ignoreTimeScale,
                            std::function<void()> action) {
    Tween t = Scale(form, targetScale, duration, ignoreTimeScale);
    return Then(t, std::move(action));
}

Tween Tweening::PingPongScale(Transform& form, Vector3 targetScale, float duration, std::function<void()> action) {
    // Here targetScale is handed over as the punch, not as a scale to move to as in Scale.
    Tween t = Tween::PunchScale(form, targetScale, duration, 1, 0.3f);
    return Then(t, std::move(action));
}

Tween Tweening::LocalRotate(Transform& form, Vector3 targetRotation, float duration, int rotateMod) {
    // Clamped before the cast, so 7 becomes 3 and -1 becomes 0, and the mode stays within 0 to 3.
    auto mode = static_cast<RotateMode>(Mathf::Clamp(rotateMod, 0, 3));
    return Tween::Rotate(form, targetRotation, duration, mode);
}

Tween Tweening::Jump(Transform& form, Vector3 targetPos, float duration, float jumpForce) {
    // The engine takes the force before the duration, the reverse of this signature. Both are
    // floats, so swapping them would still compile.
    return Tween::Jump(form, targetPos, jumpForce, 1, duration, Space::World);
}

Tween Tweening::LocalJump(Transform& form, Vector3 targetPos, float duration, float jumpForce) {
    return Tween::Jump(form, targetPos, jumpForce, 1, duration, Space::Local);
}

Tween Tweening::Shake(Transform& form, float duration) {
    // Strength and the other shake settings are fixed; callers choose just the duration.
    return Tween::ShakeRotation(form, duration, {90, 90, 90}, 10, 90, true);
}

Tween Tweening::TweenAlphaTo(Image& renderer, float value, float duration) {
    // The cast selects the Graphic overload of Tween::Alpha, which the Text version below uses
    // too.
    return Tween::Alpha(static_cast<Graphic&>(renderer), value, duration);
}

Tween Tweening::TweenAlphaTo(SpriteRenderer& renderer, float value, float duration, bool ignoreTimeScale) {
    return Tween::Alpha(renderer, value, duration).SetIgnoreTimeScale(ignoreTimeScale);
}

Tween Tweening::TweenAlphaTo(CanvasGroup& renderer, float value, float duration, bool ignoreTimeScale) {
    return Tween::Alpha(renderer, value, duration).SetIgnoreTimeScale(ignoreTimeScale);
}

Tween Tweening::TweenAlphaToAction(CanvasGroup& renderer, float value, float duration, bool ignoreTimeScale,
                                   std::function<void()> action) {
    // The CanvasGroup argument selects the matching TweenAlphaTo overload, so the time scale
    // choice carries over to the variant with a callback.
    Tween t = TweenAlphaTo(renderer, value, duration, ignoreTimeScale);
    return Then(t, std::move(action));
}

Tween Tweening::TweenAlphaTo(Text& renderer, float value, float duration, bool ignoreTimeScale) {
    return Tween::Alpha(static_cast<Graphic&>(renderer), value, duration).SetIgnoreTimeScale(ignoreTimeScale);
}

// Does not stop a fill already running on the image; PlayerLevelPanel kills the old one before
// calling this.
Tween Tweening::TweenFillTo(Image& renderer, float value, float duration) {
    return Tween::Fill(renderer, value, duration);
}

// Addresses tweens by their transform, whereas PlayerLevelPanel kills its fill through the image.
void Tweening::Stop(Transform& form) { Tween::Kill(form, true); }
