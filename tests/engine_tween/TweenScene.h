/*
 * Steps the engine by hand, with no window or clock, so that tween tests decide how much time
 * passes; each test installs the tweens, makes objects, runs some frames and compares vectors
 * within a tolerance.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "support/EngineReset.h"

// A headless scene stepped at a fixed frame; tweens installed as the game installs them.
class TweenScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;
    void SetUp() override { Tweens::Install(); }
    static void Run(float seconds, float frame = kFrame) {
        // Rounds instead of truncating, because a float quotient may fall just short of a whole
        // number: 0.5 s at 1/60 must give 30 frames, not 29.
        int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) Engine::Frame(frame);
    }
    static GameObject* Make(const char* name = "obj") { return GameObject::Create(name); }

    EngineReset reset;
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}
