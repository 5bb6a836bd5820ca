/*
 * Checks the shell's tween helpers, which take plain arguments and an optional action where the
 * engine's tweens chain settings. The pattern is the one used for the tweens themselves: call a
 * helper, run frames, compare the object. Several tests go through tables or both variants of a
 * helper, resetting the engine between rounds where leftover objects could matter. The angles and
 * colours are compared as stored, so the tables hold the very numbers a helper must leave behind.
 */
#include <functional>

#include "TweenScene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/Tweening.h"

namespace {
class TweeningOps : public TweenScene {};
}  // namespace

TEST_F(TweeningOps, StopMidMoveLeavesTheObjectAtTheEndAndCallsTheAction) {
    GameObject* g = Make();
    int actions = 0;
    Tweening::MoveAction(g->transform, {3, -2, 0}, 1, false, [&] { ++actions; });
    Run(0.3f);
    Tweening::Stop(g->transform);
    // A tolerance of 0 asks for the exact end value, not the last step of an ease.
    ExpectNear(g->transform.position(), {3, -2, 0}, 0);
    EXPECT_EQ(actions, 1);
    // Runs past the move's natural end, to show that the stopped tween does not call its action a
    // second time.
    Run(1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweeningOps, PingPongScaleMoreThanDoublesBrieflyAndReturns) {
    GameObject* g = Make();
    bool done = false;
    Tweening::PingPongScale(g->transform, {1.05f, 1.05f, 1.05f}, 0.4f, [&] { done = true; });
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        Engine::Frame(kFrame);
        peak = std::max(peak, g->transform.localScale.x);
    }
    EXPECT_GT(peak, 2.f);
    // The vector is added to the scale, not taken as the target: 1 + 1.05 = 2.05 at the peak.
    EXPECT_LE(peak, 2.05f + 1e-4f);
    // The way out and back fits in the 0.4 s, 24 of the 30 frames, and must end at exactly the
    // original scale.
    ExpectNear(g->transform.localScale, {1, 1, 1}, 0);
    EXPECT_TRUE(done);
}

TEST_F(TweeningOps, FadesChangeOnlyAlpha) {
    struct FadeCase {
        const char* name;
        std::function<Color*(GameObject&)> start;  // starts a fade to 0.25 over 1 s; returns the colour
    };
    const FadeCase cases[] = {
        {"image",
         [](GameObject& g) {
             auto* c = g.AddComponent<Image>();
             Tweening::TweenAlphaTo(*c, 0.25f, 1);
             return &c->color;
         }},
        {"sprite",
         [](GameObject& g) {
             auto* c = g.AddComponent<SpriteRenderer>();
             Tweening::TweenAlphaTo(*c, 0.25f, 1, false);
             return &c->color;
         }},
        {"text",
         [](GameObject& g) {
             auto* c = g.AddComponent<Text>();
             Tweening::TweenAlphaTo(*c, 0.25f, 1, true);
             return &c->color;
         }},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = Make();
        // A group on the same object would reveal a fade that went to the group instead of the
        // component's own colour; its alpha must still be 1 at the end.
        g->AddComponent<CanvasGroup>();
        // The colour is overwritten below, after the fade has been started. A fade that wrote back
        // a whole colour saved by the start call would lose the new red, green and blue.
        Color* color = c.start(*g);
        *color = {0.2f, 0.4f, 0.6f, 1};
        Run(0.5f);
        EXPECT_EQ(*color, Color(0.2f, 0.4f, 0.6f, color->a));
        // At half time out-quad has covered 0.75 of the 0.75 between 1 and 0.25, which leaves
        // 0.4375.
        EXPECT_NEAR(color->a, 1 - 0.75f * 0.75f, 1e-3f);
        Run(0.6f);
        EXPECT_EQ(*color, Color(0.2f, 0.4f, 0.6f, 0.25f));
        EXPECT_EQ(g->GetComponent<CanvasGroup>()->alpha, 1.f);
    }
}

TEST_F(TweeningOps, GroupFadeInRealTimeRunsWhilePausedThenActs) {
    auto* group = Make()->AddComponent<CanvasGroup>();
    bool done = false;
    Time::timeScale = 0;
    // The true asks for real time, so this fade ends with the time scale at 0, while the fill
    // below, started without it, stays at 1.
    Tweening::TweenAlphaToAction(*group, 0, 0.5f, true, [&] { done = true; });
    Tweening::TweenFillTo(*group->gameObject.AddComponent<Image>(), 0, 0.5f);  // game time: holds
    Run(0.6f);
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_TRUE(done);
    EXPECT_EQ(group->GetComponent<Image>()->fillAmount, 1.f);
}

TEST_F(TweeningOps, RotateModes) {
    struct RotateCase {
        int rotateMod;
        Vector3 from, target;
        float parentZ;
        Vector3 half, end;  // at half time (out-quad: 0.75 of the turn) and at the end
    };
    // For the first row, 0.75 of +20 takes 350 to 365, yet the end is stored as the 10 that was
    // asked for, not 370. In the second, 0.75 of -340 gives 95.
    const RotateCase cases[] = {
        {0, {0, 0, 350}, {0, 0, 10}, 0, {0, 0, 365}, {0, 0, 10}},       // +20 the short way
        {1, {0, 0, 350}, {0, 0, 10}, 0, {0, 0, 95}, {0, 0, 10}},        // -340 through every degree
        {1, {0, 0, 0}, {0, 0, 720}, 0, {0, 0, 540}, {0, 0, 720}},       // two whole turns
        {0, {0, 0, 0}, {0, 0, 720}, 0, {0, 0, 0}, {0, 0, 720}},         // already there
        {3, {0, 0, 350}, {0, 0, 10}, 0, {0, 0, 357.5f}, {0, 0, 360}},   // adds 10
        {2, {0, 0, 350}, {0, 0, 10}, 45, {0, 0, 357.5f}, {0, 0, 360}},  // about z the same
        {3, {0, 0, 0}, {20, 0, 0}, 90, {15, 0, 0}, {20, 0, 0}},         // own x axis
        {2, {0, 0, 0}, {20, 0, 0}, 90, {0, -15, 0}, {0, -20, 0}},       // world x is the parent's -y
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.rotateMod << " to " << c.target.x << "," << c.target.z);
        GameObject* parent = Make("parent");
        // Turning the parent is what tells modes 2 and 3 apart: at 90 degrees the same {20, 0, 0}
        // ends as y = -20 in one and x = 20 in the other.
        parent->transform.localEulerAngles = {0, 0, c.parentZ};
        GameObject* g = GameObject::Create("child", &parent->transform);
        g->transform.localEulerAngles = c.from;
        Tweening::LocalRotate(g->transform, c.target, 1, c.rotateMod);
        Run(0.5f);
        // Compared as plain numbers, not modulo 360, so 365 and 5 would count as different.
        ExpectNear(g->transform.localEulerAngles, c.half, 0.01f);
        Run(0.6f);
        ExpectNear(g->transform.localEulerAngles, c.end, 0.001f);
        Engine::Reset();
    }
}

TEST_F(TweeningOps, JumpReachesItsTargetOverAnArcOfTheJumpForce) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        GameObject* parent = Make("parent");
        parent->transform.localPosition = {10, 5, 0};
        GameObject* g = GameObject::Create("child", &parent->transform);
        // The parent stands at (10, 5, 0), so world (13, 5, 0) and local (3, 0, 0) are the same
        // landing place. The arc's height is measured from the starting y of whichever space is
        // used.
        float base = local ? 0 : 5;
        if (local) Tweening::LocalJump(g->transform, {3, 0, 0}, 0.5f);
        else Tweening::Jump(g->transform, {13, 5, 0}, 0.5f);
        float top = -1e9f;
        for (int i = 0; i < 40; ++i) {
            Engine::Frame(kFrame);
            top = std::max(top, local ? g->transform.localPosition.y : g->transform.position().y);
        }
        EXPECT_NEAR(top - base, Tweening::baseJumpForce, 0.01f);
        ExpectNear(g->transform.localPosition, {3, 0, 0});
        Engine::Reset();
    }
}

TEST_F(TweeningOps, ShakeTurnsAboutAndSettles) {
    GameObject* g = Make();
    Tweening::Shake(g->transform, 0.5f);
    float most = 0;
    for (int i = 0; i < 40; ++i) {
        Engine::Frame(kFrame);
        // The length over all three angles, since the shake may turn the object about any axis.
        most = std::max(most, g->transform.localEulerAngles.Length());
    }
    EXPECT_GT(most, 20.f);
    ExpectNear(g->transform.localEulerAngles, {0, 0, 0});
}
