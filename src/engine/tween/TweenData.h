#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenOptions.h"
#include "engine/tween/TweenPath.h"

// What a tween drives. The target pointer's type follows from the kind.
enum class TweenKind : uint8_t {
    Move,
    LocalMove,
    Scale,
    Rotate,
    PunchScale,
    Jump,
    ShakeRotation,
    Path,
    GraphicAlpha,
    SpriteAlpha,
    GroupAlpha,
    Fill,
    GraphicColor,
    SpriteColor,
    FloatValue,
    VectorValue,
};

// One slot of the tween pool. Slots are reused; `generation` tells a handle whether it still
// names the tween it was given for.
struct TweenData {
    uint32_t generation = 0;
    bool active = false;
    bool started = false;  // start values taken (after the delay)
    bool paused = false;
    bool ignoreTimeScale = false;
    bool checkLife = false;  // ends silently once `life` reads null
    TweenKind kind = TweenKind::Move;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    uint64_t birth = 0;  // creation order: an update or a kill only sees tweens older than itself
    int loops = 1;       // -1: for ever
    float duration = 0;
    float delay = 0;
    double elapsed = 0;  // seconds since creation, delay included

    const void* key = nullptr;  // what Tween::Kill(target) matches
    void* target = nullptr;
    Ref<Object> life;

    Vector3 from;
    Vector3 to;     // end value, or the amount for punches and additive rotations
    Vector3 delta;  // rotations: the turn to make
    Color fromColor, toColor;
    float power = 0;  // jump height; punch elasticity; shake randomness
    int count = 1;    // jumps; vibrato; path resolution
    RotateMode rotateMode = RotateMode::Shortest;
    Space space = Space::World;
    PathType pathType = PathType::Linear;
    PathMode pathMode = PathMode::Full3D;
    bool fadeOut = true;
    bool cut = false;         // lands on its end value at the first step (reduced motion)
    bool keepMotion = false;  // reduced motion leaves it moving
    uint32_t seed = 0;

    TweenPath path;
    std::vector<Vector3> points;  // path waypoints; shake offsets

    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};
