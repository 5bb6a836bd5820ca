/*
 * Sends a transform along a smooth curve through one randomly placed bend to its target.
 */
#include "cafe/CurvedFlight.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Random.h"

Vector3 CurveBend(Vector3 a, Vector3 b, int c, int d) {
    Vector3 u(static_cast<float>(c), static_cast<float>(d), 0);
    float length = u.Length();
    // When c and d are both 0 there is no direction to normalise, so the bend stays on the
    // midpoint.
    u = length > 1e-5f ? u / length : Vector3();
    return (a + b) * 0.5f + u * 0.9f;
}

Tween FlyCurved(Transform& sprite, Vector3 from, Vector3 to, float duration) {
    int c = Random::Range(-10, 11);
    int d = Random::Range(-10, 11);
    sprite.SetPosition(from);
    return Tween::Path(sprite, {CurveBend(from, to, c, d), to}, duration, PathType::CatmullRom, PathMode::TopDown2D,
                       10);
}
