#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class Rng;
class Transform;

// The reward effects' flight from a to b: a bend of 0.9 units off the midpoint in a random
// direction, then b, on a smooth planar curve.
Vector3 CurveBend(Vector3 a, Vector3 b, int c, int d);
Tween FlyCurved(Transform& sprite, Vector3 from, Vector3 to, float duration);
