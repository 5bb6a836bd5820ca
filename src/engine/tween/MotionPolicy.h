#pragma once
#include <functional>

#include "engine/core/ResetOnEngineReset.h"

struct TweenData;

// How much the screen may move. With `reduced` on, a tween keeps its time and its completion but
// not its motion: shakes, punches and breathing loops stand still, overshooting eases settle
// without the overshoot, and a move, jump or size change larger than `maxTravelPixels` on the
// reference screen lands at once. Fades, fills, colours and value tweens are left alone.
class MotionPolicy {
public:
    static inline bool reduced = false;
    static constexpr float maxTravelPixels = 24;
    static constexpr int maxBurst = 3;  // particles of one burst

    // Reference-screen pixels a started tween carries its target (way travelled by a move, jump or
    // path; the largest change of an edge for a scale or punch; 0 for anything else). Shakes
    // report their strength in degrees through `ShakeDegrees`.
    static float TravelPixels(const TweenData& t);
    static float ShakeDegrees(const TweenData& t);

    // Called by the pool when a tween takes its start values.
    static void OnStartup(TweenData& t);
    // Sees every tween as it starts, after the policy applied (tests and audits).
    static inline std::function<void(const TweenData&)> observer;
    static inline const ResetOnEngineReset resets_{reduced, observer};
};
