#pragma once

// Easing curves of the tweens. Every tween eases out-quad unless told otherwise.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
};

namespace Easing {
// Maps a share of the time (0..1) to a share of the way; 0 -> 0 and 1 -> 1 for every curve.
float Evaluate(Ease ease, float t);
}  // namespace Easing
