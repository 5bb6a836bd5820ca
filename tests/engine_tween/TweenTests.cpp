/*
 * Checks the tween engine by its effects: a test starts tweens on fresh objects, steps whole
 * frames and reads the property or the handle afterwards. Objects mostly start at the origin and
 * tweens mostly last one second, so expected values follow directly from the ease, and runs go a
 * little past the end to let the last frame land. The later tests cover paths, jumps and shakes
 * frame by frame, since their shape matters as well as their end. Callbacks capture locals of the
 * test by reference, so those locals have to outlive the frames that are run.
 */
#include <functional>
#include <limits>
#include <vector>

#include "TweenScene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {
class TweenFacility : public TweenScene {};

// Each kind of tween, started from 0 towards 1 over one second, read back as one number.
struct KindCase {
    const char* name;
    // The float is a local of the test. The value case alone uses it, as the other kinds keep
    // their state on the object.
    std::function<void(GameObject&, float*)> start;
    std::function<float(GameObject&, float*)> read;
};

const KindCase kKinds[] = {
    {"move",
     [](GameObject& g, float*) {
         Tween::Move(g.transform, {1, 0, 0}, 1);
     },
     [](GameObject& g, float*) { return g.transform.position().x; }},
    {"local move",
     [](GameObject& g, float*) {
         Tween::LocalMove(g.transform, {0, 1, 0}, 1);
     },
     [](GameObject& g, float*) { return g.transform.localPosition.y; }},
    {"scale",
     [](GameObject& g, float*) {
         // Zeroed before the tween starts, so that scale covers 0 to 1 like the other kinds and
         // can share their expected numbers.
         g.transform.localScale = {0, 0, 0};
         Tween::Scale(g.transform, {1, 1, 1}, 1);
     },
     [](GameObject& g, float*) { return g.transform.localScale.x; }},
    {"rotate",
     [](GameObject& g, float*) {
         Tween::Rotate(g.transform, {0, 0, 1}, 1);
     },
     [](GameObject& g, float*) { return g.transform.localEulerAngles.z; }},
    {"group alpha",
     [](GameObject& g, float*) {
         g.AddComponent<CanvasGroup>()->alpha = 0;
         Tween::Alpha(*g.GetComponent<CanvasGroup>(), 1, 1);
     },
     [](GameObject& g, float*) { return g.GetComponent<CanvasGroup>()->alpha; }},
    {"fill",
     [](GameObject& g, float*) {
         g.AddComponent<Image>()->fillAmount = 0;
         Tween::Fill(*g.GetComponent<Image>(), 1, 1);
     },
     [](GameObject& g, float*) { return g.GetComponent<Image>()->fillAmount; }},
    {"colour",
     [](GameObject& g, float*) {
         g.AddComponent<SpriteRenderer>()->color = Color::black();
         Tween::Color(*g.GetComponent<SpriteRenderer>(), Color::white(), 1);
     },
     [](GameObject& g, float*) { return g.GetComponent<SpriteRenderer>()->color.g; }},
    {"value", [](GameObject&, float* v) { Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1, 1); },
     [](GameObject&, float* v) { return *v; }},
    {"path",
     [](GameObject& g, float*) {
         // The object's own position is the start of the path and is not listed. With the
         // waypoints evenly spaced on a line, x equals the fraction of the path walked.
         Tween::Path(g.transform, {{0.5f, 0, 0}, {1, 0, 0}}, 1);
     },
     [](GameObject& g, float*) { return g.transform.position().x; }},
};
}  // namespace

// One table drives all kinds through the same two checks, half way and past the end, so a new kind
// needs just a row that goes from 0 to 1 in one second.
TEST_F(TweenFacility, EveryKindEasesOutQuadUnlessToldOtherwise) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        GameObject* g = Make();
        float value = 0;
        c.start(*g, &value);
        Run(0.5f);
        // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75; a linear tween would read 0.5 here.
        EXPECT_NEAR(c.read(*g, &value), 0.75f, 1e-3f);
        Run(0.6f);
        EXPECT_NEAR(c.read(*g, &value), 1.f, 1e-4f);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        // Clears the scene for the next kind. Tweens::Install is not called again, so the facility
        // has to keep working across a reset.
        Engine::Reset();
    }
}

TEST_F(TweenFacility, ChosenEaseReplacesTheDefault) {
    GameObject* g = Make();
    // Linear puts the object at 10 * 0.5 = 5 at half time, where the default ease would have it at
    // 7.5.
    Tween::LocalMove(g->transform, {10, 0, 0}, 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(g->transform.localPosition.x, 5.f, 1e-3f);
}

TEST_F(TweenFacility, GameTimeTweenHoldsAtTimeScaleZeroWhileRealTimeOneFinishes) {
    GameObject* scaled = Make("scaled");
    GameObject* real = Make("real");
    bool scaledDone = false, realDone = false;
    Tween::LocalMove(scaled->transform, {5, 0, 0}, 1).OnComplete([&] { scaledDone = true; });
    Tween::LocalMove(real->transform, {5, 0, 0}, 1).SetIgnoreTimeScale().OnComplete([&] { realDone = true; });
    // Set after both tweens have been started, so the scale in force during a frame decides, not
    // the one at creation.
    Time::timeScale = 0;
    Run(1.2f);
    EXPECT_EQ(scaled->transform.localPosition.x, 0.f);
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(real->transform.localPosition.x, 5.f);
    EXPECT_TRUE(realDone);
    Time::timeScale = 1;
    // The held tween made no progress during the pause and still needs its full second, which
    // these 1.1 s cover.
    Run(1.1f);
    EXPECT_TRUE(scaledDone);
}

TEST_F(TweenFacility, DelayWaitsAndTakesTheStartValueWhenItEnds) {
    GameObject* g = Make();
    Tween::LocalMove(g->transform, {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    g->transform.localPosition.x = 4;  // moved by someone else while the tween waits
    Run(0.25f);
    // The delay has just run out, and the tween must begin from the 4 it finds now, not from the 0
    // that was there when it was created.
    EXPECT_NEAR(g->transform.localPosition.x, 4.f, 1e-3f);
    Run(0.5f);
    // Half way from 4 to 10 is 7; a start value taken at creation would give 5. The tolerance is
    // half of the 0.1 covered in one frame.
    EXPECT_NEAR(g->transform.localPosition.x, 7.f, 0.05f);
}

TEST_F(TweenFacility, LoopsRestartYoyoAndRunForEver) {
    struct LoopCase {
        int loops;
        LoopType type;
        float runFor, expected;
        bool active;
    };
    // A cycle lasts one second and goes linearly from 0 to 10. For the endless case, 50.5 s is 50
    // whole cycles and a half; cycle 50 is even, so it runs outward and stands at 5.
    const LoopCase cases[] = {
        {2, LoopType::Restart, 1.5f, 5, true},  // half way into the second cycle
        {2, LoopType::Yoyo, 1.5f, 5, true},     // half way back
        {2, LoopType::Yoyo, 2.1f, 0, false},    // back at the start
        {3, LoopType::Yoyo, 3.1f, 10, false},   // out, back, out
        {-1, LoopType::Yoyo, 50.5f, 5, true},   // still going
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops for " << c.runFor << " s");
        GameObject* g = Make();
        Tween t = Tween::LocalMove(g->transform, {10, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        // Coarser frames than the default keep the long case cheap: 50.5 s takes 1010 steps rather
        // than 3030.
        Run(c.runFor, 1.f / 20);
        EXPECT_NEAR(g->transform.localPosition.x, c.expected, 0.02f);
        EXPECT_EQ(t.IsActive(), c.active);
        Engine::Reset();
    }
}

TEST_F(TweenFacility, BreatheEasesThereAndBackForEver) {
    GameObject* g = Make();
    Tween t = Tween::LocalMove(g->transform, {10, 0, 0}, 1).Breathe();
    Run(0.25f, 1.f / 20);
    // In-out sine at a quarter is (1 - cos 45°) / 2 = 0.146, times 10; out-quad would already be
    // at 4.38.
    EXPECT_NEAR(g->transform.localPosition.x, 1.46f, 0.02f);  // slow off the start: in-out sine, not out-quad
    Run(1.5f, 1.f / 20);
    EXPECT_NEAR(g->transform.localPosition.x, 1.46f, 0.02f);  // a quarter from the start on the way back
    // Brings the total to 50.5 s, the middle of an outward cycle, where the sine passes 5.
    Run(48.75f, 1.f / 20);
    EXPECT_NEAR(g->transform.localPosition.x, 5, 0.02f);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenFacility, KillCompletingAnEndlessLoopStopsAtItsEnd) {
    GameObject* g = Make();
    int completions = 0;
    Tween t = Tween::LocalMove(g->transform, {10, 0, 0}, 1).SetLoops(-1).OnComplete([&] { ++completions; });
    // Three cycles have ended by now without a call to OnComplete, so the single completion
    // counted below comes from the kill.
    Run(3.3f);
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(g->transform.localPosition.x, 10.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFacility, TweensOfOneTargetAreKilledTogetherAndOthersRunOn) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    int completions = 0;
    Tween::LocalMove(a->transform, {4, 0, 0}, 1).OnComplete([&] { ++completions; });
    Tween::Scale(a->transform, {2, 2, 2}, 1).SetDelay(5).OnComplete([&] { ++completions; });  // not started yet
    Tween::LocalMove(b->transform, {4, 0, 0}, 1);
    Run(0.2f);
    // Returns how many tweens it ended. The one still waiting out its delay counts too, jumps to
    // its end value and has its completion called.
    EXPECT_EQ(Tween::Kill(a->transform, true), 2);
    EXPECT_EQ(a->transform.localPosition, Vector3(4, 0, 0));
    EXPECT_EQ(a->transform.localScale, Vector3(2, 2, 2));
    EXPECT_EQ(completions, 2);
    // Remembered so that the next frames can show b's tween still moving after the kill on a.
    float bx = b->transform.localPosition.x;
    Run(0.2f);
    EXPECT_GT(b->transform.localPosition.x, bx);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenFacility, KillWithoutCompletingLeavesTheValueAndSkipsTheCallback) {
    GameObject* g = Make();
    bool done = false;
    Tween::LocalMove(g->transform, {4, 0, 0}, 1).OnComplete([&] { done = true; });
    Run(0.5f);
    Tween::Kill(*g, false);  // the object's own tweens are its transform's
    // Out-quad has covered 0.75 of the way to 4 at half time. The object stays at that 3 instead
    // of jumping to the end.
    EXPECT_NEAR(g->transform.localPosition.x, 3.f, 1e-3f);
    EXPECT_FALSE(done);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFacility, TweensStartedByACompletionSurviveTheKillThatCalledIt) {
    GameObject* g = Make();
    // Declared outside the callback, because the handles are assigned in it and examined after the
    // kill returns.
    Tween back, grow;
    Tween::LocalMove(g->transform, {4, 0, 0}, 1).OnComplete([&] {
        back = Tween::LocalMove(g->transform, {0, 0, 0}, 1);  // takes the slot just freed
        grow = Tween::Scale(g->transform, {2, 2, 2}, 1);      // takes a new one, further on
    });
    // Both new tweens have the very target being killed, yet the count is 1 and they stay active:
    // the kill takes just the tweens that existed when it was called.
    EXPECT_EQ(Tween::Kill(g->transform, true), 1);
    EXPECT_TRUE(back.IsActive());
    EXPECT_TRUE(grow.IsActive());
    Run(1.1f);
    EXPECT_EQ(g->transform.localPosition.x, 0.f);
    EXPECT_EQ(g->transform.localScale.x, 2.f);
}

// Starting a second tween on a property does not replace the first. Both stay active and each
// completes at its own time, at 1 s and at 2 s; where the object stands meanwhile is not checked.
TEST_F(TweenFacility, TwoTweensOfOnePropertyRunAlongside) {
    GameObject* g = Make();
    int completions = 0;
    Tween first = Tween::LocalMove(g->transform, {4, 0, 0}, 1).OnComplete([&] { ++completions; });
    Tween second = Tween::LocalMove(g->transform, {-4, 0, 0}, 2).OnComplete([&] { ++completions; });
    Run(0.5f);
    EXPECT_TRUE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    Run(1.6f);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenFacility, TweenOnADestroyedObjectEndsWithoutTouchingIt) {
    GameObject* g = Make();
    auto* sprite = Make("sprite")->AddComponent<SpriteRenderer>();
    bool done = false;
    Tween::LocalMove(g->transform, {4, 0, 0}, 1).OnComplete([&] { done = true; });
    // Covers a component as the target, next to the transform above; both tweens share one flag,
    // as neither completion may run.
    Tween::Alpha(*sprite, 0, 1).OnComplete([&] { done = true; });
    Run(0.2f);
    GameObject::Destroy(g);
    GameObject::Destroy(sprite);
    Run(0.1f);  // deleted at the end of the first of these frames
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Run(1);
    EXPECT_FALSE(done);
}

TEST_F(TweenFacility, KillCompletingADeadTargetSkipsItSilently) {
    GameObject* g = Make();
    bool done = false;
    Tween t = Tween::LocalMove(g->transform, {4, 0, 0}, 1).OnComplete([&] { done = true; });
    GameObject::Destroy(g);
    Engine::Frame(kFrame);
    // The handle outlives the target. With nothing left to bring to an end value, the completing
    // kill must not call the completion either.
    t.Kill(true);
    EXPECT_FALSE(done);
}

TEST_F(TweenFacility, GameCodeInCallbacksMayStartAndEndTweensMidUpdate) {
    // On its second frame the setter grows the pool (moving every slot), completes another value
    // tween and ends its own; a completion then ends a fourth. A sanitizer build shows any slot
    // touched after it moved.
    GameObject* g = Make();
    float v = 0, w = 0;
    Tween self, other;
    int frames = 0;
    // The lambda reads self and other through references, so it sees the handles assigned after it
    // was created. By the second frame, when it uses them, both are set.
    self = Tween::To([&] { return v; },
                     [&](float x) {
                         v = x;
                         if (++frames == 2) {
                             // These moves share a target and an end value and last 0.5 s, so they
                             // have all finished at x = 1 before the final checks.
                             for (int i = 0; i < 200; ++i) Tween::LocalMove(g->transform, {1, 0, 0}, 0.5f);
                             other.Kill(true);
                             self.Kill();
                         }
                     },
                     1, 1);
    other = Tween::To([&] { return w; }, [&](float x) { w = x; }, 1, 5);
    Tween victim = Tween::Scale(g->transform, {3, 3, 3}, 5);
    // Moves nothing; it exists for its completion, which arrives after 0.1 s, long before the
    // victim's five seconds are up.
    Tween::To([] { return 0.f; }, [](float) {}, 1, 0.1f).OnComplete([&] { victim.Kill(); });
    Run(1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(other.IsActive());
    EXPECT_FALSE(victim.IsActive());
    // Two frames of out-quad give 1 - (58/60)^2 = 0.066, so v has moved but stays below 0.1.
    // Together with the frame count this shows that the setter was not called again after its own
    // kill.
    EXPECT_GT(v, 0.f);
    EXPECT_LT(v, 0.1f);
    // A five-second tween can reach exactly 1 this early only through the completing kill.
    EXPECT_EQ(w, 1.f);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(g->transform.localPosition.x, 1.f);
}

TEST_F(TweenFacility, ValueTweenTiedToAnObjectEndsWithIt) {
    GameObject* g = Make();
    float v = 0;
    // A value tween knows just its getter and setter. SetTarget ties it to the object, which is
    // how the kill by object below finds it.
    Tween t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 1).SetTarget(*g);
    Run(0.2f);
    EXPECT_EQ(Tween::Kill(*g, false), 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenFacility, CatmullRomPassesThroughEveryWaypointAndBends) {
    GameObject* g = Make();
    const std::vector<Vector3> waypoints = {{2, 2, 0}, {4, 0, 0}, {6, 3, 0}};
    Tween::Path(g->transform, waypoints, 2, PathType::CatmullRom).SetEase(Ease::Linear);
    std::vector<float> nearest(waypoints.size(), std::numeric_limits<float>::max());
    float offLine = 0;  // how far the walk strays from the straight segment (0,0)-(2,2)
    // Two seconds at 240 frames each, plus ten to spare. The path is over nine units long, so a
    // frame covers about 0.02 and some frame falls within 0.03 of each waypoint.
    for (int i = 0; i < 2 * 240 + 10; ++i) {
        Engine::Frame(1.f / 240);
        Vector3 p = g->transform.position();
        for (size_t k = 0; k < waypoints.size(); ++k)
            nearest[k] = std::min(nearest[k], Vector3::Distance(p, waypoints[k]));
        // |y - x| / sqrt 2 is the distance from the line y = x. The walk is on its first leg while
        // x is below 2, so later legs do not count.
        if (p.x < 2) offLine = std::max(offLine, std::abs(p.y - p.x) / std::sqrt(2.f));
    }
    for (size_t k = 0; k < waypoints.size(); ++k) EXPECT_LT(nearest[k], 0.03f) << "waypoint " << k;
    // Walking the legs as straight lines would leave this near zero.
    EXPECT_GT(offLine, 0.05f);
    ExpectNear(g->transform.position(), waypoints.back());
}

TEST_F(TweenFacility, PathWalksAtEvenSpeedAndTopDownKeepsItsDepth) {
    TweenPath straight({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, PathType::Linear, 10);
    // Half of the total length of 4 is x = 2. Giving each leg an equal share of the time would put
    // the point at the middle waypoint, x = 1.
    ExpectNear(straight.PointAt(0.5f), {2, 0, 0});
    TweenPath curve({{0, 0, 0}, {1, 3, 0}, {2, 0, 0}, {9, 1, 0}}, PathType::CatmullRom, 16);
    // The last leg is more than twice as long as the others. Equal steps of 0.01 must still cover
    // about the same distance on either side, with 15% allowed for sampling the curve.
    float quarter = Vector3::Distance(curve.PointAt(0.25f), curve.PointAt(0.26f));
    float late = Vector3::Distance(curve.PointAt(0.85f), curve.PointAt(0.86f));
    EXPECT_NEAR(quarter, late, 0.15f * late);

    GameObject* g = Make();
    g->transform.localPosition = {0, 0, 5};
    // The waypoints' depths of -3 and 7 are to be ignored, so z has to read exactly 5 on every
    // frame, not just at the end.
    Tween::Path(g->transform, {{1, 1, -3}, {2, 0, 7}}, 1, PathType::CatmullRom, PathMode::TopDown2D);
    for (int i = 0; i < 70; ++i) {
        Engine::Frame(kFrame);
        ASSERT_EQ(g->transform.position().z, 5.f);
    }
    ExpectNear(g->transform.position(), {2, 0, 5});
}

TEST_F(TweenFacility, JumpsMakeTheirArcsAndLand) {
    GameObject* g = Make();
    // Three arcs in 1.5 s are 0.5 s or 30 frames each, with linear progress so that they are
    // equally long. The 100 frames below go past the landing at frame 90.
    Tween::Jump(g->transform, {6, 0, 0}, 1.5f, 3, 1.5f).SetEase(Ease::Linear);
    int apexes = 0;
    float prevY = 0, maxY = 0;
    bool rising = true;
    for (int i = 0; i < 100; ++i) {
        Engine::Frame(kFrame);
        float y = g->transform.position().y;
        maxY = std::max(maxY, y);
        // Counts the first falling frame after a rise. Further falling frames do not count again,
        // and resting on the ground counts as rising, so nothing is added after the landing.
        if (rising && y < prevY) ++apexes;
        rising = y >= prevY;
        prevY = y;
    }
    EXPECT_EQ(apexes, 3);
    EXPECT_NEAR(maxY, 1.5f, 0.02f);
    ExpectNear(g->transform.position(), {6, 0, 0});
}

TEST_F(TweenFacility, ShakeSwingsWeakerAndEndsWhereItBegan) {
    GameObject* g = Make();
    g->transform.localEulerAngles = {0, 0, 30};
    Tween::ShakeRotation(g->transform, 1, {0, 0, 40}, 10, 90, true);
    float early = 0, late = 0;
    for (int i = 0; i < 70; ++i) {
        Engine::Frame(kFrame);
        Vector3 e = g->transform.localEulerAngles;
        // The strength has no x part, so this angle must never move, not even by rounding.
        ASSERT_EQ(e.x, 0.f);
        float off = std::abs(e.z - 30);
        ASSERT_LE(off, 40.001f);
        // Compares the first third of the shake with everything from frame 40 on; the frames
        // between belong to neither, which keeps the two swings clearly apart.
        if (i < 20) early = std::max(early, off);
        else if (i >= 40) late = std::max(late, off);
    }
    EXPECT_GT(early, 15.f);
    EXPECT_LT(late, early);
    ExpectNear(g->transform.localEulerAngles, {0, 0, 30});
}
