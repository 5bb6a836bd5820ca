#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ResetOnEngineReset.h"
#include "engine/tween/TweenData.h"

class Tween;

// The pool of running tweens, stepped once a frame in the engine's tween phase. Tweens live in
// one flat vector whose slots are reused, so a steady scene allocates nothing per frame.
class Tweens {
public:
    // Hooks the update into Engine::Phase::Tweens. Safe to call again (also after the engine's
    // hooks were cleared): only the newest installation steps the tweens.
    static void Install();
    // Steps every tween: game-time tweens by `deltaTime`, real-time ones by `unscaledDeltaTime`.
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Ends every tween without completing it (tests, scene resets).
    static void Clear();
    static int ActiveCount() { return activeCount_; }
    // Ends the tweens whose target key is `key`; completing ones jump to their end and call back.
    static int KillByKey(const void* key, bool complete);

private:
    friend class Tween;
    static Tween Create(TweenKind kind, const void* key, void* target, const Object* life, float duration);
    static TweenData* Get(uint32_t index, uint32_t generation);
    // Ends slot `index`; with `complete`, applies the end value and calls the completion first.
    static void End(uint32_t index, bool complete);
    static void Free(uint32_t index);
    // These may call into game code (value getters and setters), which may start or end tweens
    // and so move the pool: they take a slot index and report whether the tween is still there.
    static bool Startup(uint32_t index);
    static bool Apply(uint32_t index, bool backwards, float share);
    static bool ApplyEnd(uint32_t index);
    static bool IsSame(uint32_t index, uint32_t generation);

    static inline std::vector<TweenData> pool_;
    static inline std::vector<uint32_t> free_;
    static inline int activeCount_ = 0;
    static inline uint64_t nextBirth_ = 1;
    static inline uint32_t installation_ = 0;
    static inline const ResetOnEngineReset resets_{Clear};
};
