/*
 * Runs coroutines owned by components and checks when each wait resumes and what ends a routine
 * for good. StartRoutine runs the body up to its first wait at once; from then on Engine::Frame
 * moves it along. Tests advance time with Run and read logs or tick counters that the routines
 * fill. The last test destroys or disables owners in several ways and checks that the coroutine
 * frame is freed before its owner.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "support/EngineReset.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

class Recorder : public Component {
    TC_COMPONENT(Recorder)
public:
    std::vector<std::string> log;
    Routine Steps() {
        log.push_back("begin");
        co_await Wait::Seconds(0.5);
        log.push_back("after 0.5 s");
        // Waits for the whole nested routine, so "after inner" can only follow both of its
        // entries.
        co_await Inner();
        log.push_back("after inner");
        co_await Wait::Realtime(0.25);
        log.push_back("after realtime");
    }
    Routine Inner() {
        co_await Wait::Frame();
        log.push_back("inner frame");
        co_await Wait::FixedStep();
        log.push_back("inner fixed");
    }
    Routine Forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await Wait::Frame();
        }
    }
};

class Routines : public ::testing::Test {
protected:
    static void Run(float seconds) {
        // Runs whole frames until the time is reached, so it may overshoot by up to about one
        // frame. Expected times therefore keep a margin around each wait.
        for (float t = 0; t < seconds; t += kFrame) Engine::Frame(kFrame);
    }
    EngineReset reset;
};
}  // namespace

TEST_F(Routines, StepsRunInOrderThroughNestedRoutine) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    r->StartRoutine(r->Steps());
    // No frame has run yet, so "begin" was logged inside StartRoutine itself.
    ASSERT_EQ(r->log, std::vector<std::string>{"begin"});
    Run(0.45f);
    EXPECT_EQ(r->log.size(), 1u);
    // This brings the total to about 0.55 s: the 0.5 s wait ends, and the frame and fixed-step
    // waits of Inner fit into the rest.
    Run(0.1f);
    EXPECT_EQ(r->log.back(), "after inner");
    EXPECT_EQ(r->log[2], "inner frame");
    Run(0.3f);
    EXPECT_EQ(r->log.back(), "after realtime");
}

TEST_F(Routines, TimeScaleZeroHoldsGameWaitsButNotRealtime) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    std::vector<std::string> log;
    struct Both : Component {
        TC_COMPONENT(Both)
        std::vector<std::string>* log;
        Routine Game() {
            co_await Wait::Seconds(0.1);
            log->push_back("game");
        }
        Routine Real() {
            co_await Wait::Realtime(0.1);
            log->push_back("real");
        }
        Routine Fixed() {
            co_await Wait::FixedStep();
            log->push_back("fixed");
        }
    };
    auto* b = r->gameObject.AddComponent<Both>();
    b->log = &log;
    // Set before the routines start, so none of their waits sees any game time pass.
    Time::timeScale = 0;
    b->StartRoutine(b->Game());
    b->StartRoutine(b->Real());
    b->StartRoutine(b->Fixed());
    Run(1);
    EXPECT_EQ(log, std::vector<std::string>{"real"});
    Time::timeScale = 1;
    Run(0.2f);
    // Only the number of entries is checked, because the order of "game" and "fixed" does not
    // matter here.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Routines, EndedByStopAllDeactivationAndDestruction) {
    int a = 0, b = 0, c = 0;
    auto* ra = GameObject::Create("a")->AddComponent<Recorder>();
    auto* rb = GameObject::Create("b")->AddComponent<Recorder>();
    auto* rc = GameObject::Create("c")->AddComponent<Recorder>();
    ra->StartRoutine(ra->Forever(&a));
    rb->StartRoutine(rb->Forever(&b));
    rc->StartRoutine(rc->Forever(&c));
    Run(0.1f);
    ra->StopAllRoutines();
    rb->gameObject.SetActive(false);
    Destroy(&rc->gameObject);
    // Read after the stops but before any further frame, so a single extra tick of a or b would
    // show.
    int a0 = a, b0 = b;
    Run(0.2f);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
    // All three ticked in step, so a0 stands in for c's count. One more tick is allowed because
    // the destruction is deferred and rc may still run in the coming frame.
    EXPECT_LE(c, a0 + 1);
}

TEST_F(Routines, WaitUntilAndEndOfFrame) {
    struct U : Component {
        TC_COMPONENT(U)
        bool flag = false;
        int stage = 0;
        Routine Go() {
            co_await Wait::Until([this] { return flag; });
            stage = 1;
            co_await Wait::EndOfFrame();
            stage = 2;
        }
    };
    auto* u = GameObject::Create("u")->AddComponent<U>();
    u->StartRoutine(u->Go());
    Run(0.2f);
    EXPECT_EQ(u->stage, 0);
    u->flag = true;
    Engine::Frame(kFrame);
    // One frame covers both waits: the condition is found true, and the end of that same frame
    // resumes the routine again.
    EXPECT_EQ(u->stage, 2);
}

TEST_F(Routines, RoutineStoppingItselfFinishesCleanly) {
    struct S : Component {
        TC_COMPONENT(S)
        int after = 0;
        Routine Go() {
            co_await Wait::Frame();
            // The routine being stopped is the one making the call, so its body carries on after
            // it. It gets as far as the next wait and must not be resumed from there.
            StopAllRoutines();
            co_await Wait::Frame();
            ++after;
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<S>();
    s->StartRoutine(s->Go());
    Run(0.2f);
    EXPECT_EQ(s->after, 0);
}

namespace {
// Counts its routine frames as they are freed, and whether any outlived it.
struct Owner : Component {
    TC_COMPONENT(Owner)
    static inline std::set<const Owner*> live;
    static inline int framesFreed = 0, freedAfterOwner = 0;
    Owner() { live.insert(this); }
    // Runs before the base class's destructor, so a routine freed as late as that one would
    // already count as outliving its owner.
    ~Owner() override { live.erase(this); }
    struct Guard {
        // Used only as a key into live and never dereferenced, so it may dangle.
        const Owner* owner;
        ~Guard() {
            ++framesFreed;
            if (!live.count(owner)) ++freedAfterOwner;
        }
    };
    int ticks = 0;
    Routine Tick() {
        // A local of a coroutine lives in its frame. As the loop has no end, the guard's
        // destructor runs only when the frame is destroyed from outside.
        Guard guard{this};
        for (;;) {
            ++ticks;
            co_await Wait::Seconds(0.05);
        }
    }
};
}  // namespace

// Why `this` is safe in a routine: however its owner goes, the routine's frame is freed first and it
// never runs again.
TEST_F(Routines, EveryWayAnOwnerGoesEndsItsRoutinesBeforeTheOwnerIsFreed) {
    struct Case {
        const char* name;
        std::function<void(Owner&)> end;
    };
    const Case cases[] = {
        {"its routines stopped", [](Owner& o) { o.StopAllRoutines(); }},
        {"its object switched off", [](Owner& o) { o.gameObject.SetActive(false); }},
        {"a parent switched off", [](Owner& o) { o.transform.parent()->gameObject.SetActive(false); }},
        {"its object destroyed", [](Owner& o) { Destroy(&o.gameObject); }},
        {"a parent destroyed", [](Owner& o) { Destroy(&o.transform.parent()->gameObject); }},
        {"the component destroyed", [](Owner& o) { GameObject::Destroy(&o); }},
        {"its scene replaced", [](Owner&) { SceneManager::LoadSceneImmediate(2); }},
    };
    SceneManager::Register(1, "one", [] {});
    SceneManager::Register(2, "two", [] {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset engine, and the counters are zeroed afterwards so that
        // frames freed by the previous case are not counted.
        reset.Run();
        SceneManager::LoadSceneImmediate(1);
        Owner::framesFreed = Owner::freedAfterOwner = 0;
        GameObject* parent = GameObject::Create("Parent");
        Owner* owner = GameObject::Create("Owner", &parent->transform)->AddComponent<Owner>();
        // Reads as empty once the owner is destroyed, which makes the check at the end of the case
        // possible in every variant.
        Ref<Owner> held = owner;
        owner->StartRoutine(owner->Tick());
        Run(0.2f);
        // Makes sure a routine is really waiting, otherwise the case would have nothing to end.
        ASSERT_EQ(RoutineScheduler::CountFor(owner), 1);
        const int ticks = owner->ticks;
        c.end(*owner);
        // A destruction is carried out at the end of the frame; the owner still lives until then.
        Engine::Frame(kFrame);
        EXPECT_EQ(Owner::framesFreed, 1) << "the routine's frame is freed";
        Run(0.2f);
        // Reached only where the owner survives, as when its routines are stopped or its object is
        // switched off.
        if (held) {
            EXPECT_LE(held->ticks, ticks + 1) << "never resumed";
        }
        EXPECT_EQ(Owner::freedAfterOwner, 0);
    }
}
