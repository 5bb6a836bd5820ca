/*
 * Drives the object model through whole frames and checks what it leaves behind: lifecycle order,
 * deferred destruction, transforms and sibling paths, scene changes and the update list.
 * Components write to namespace-level logs and counters, which outlive a single test, so tests
 * clear them or compare against a value taken earlier. Destroy only marks its target; the effects
 * are read after a later Engine::Frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "support/EngineReset.h"

namespace {
std::vector<std::string> calls;
struct Life : Component {
    TC_COMPONENT(Life)
    int wired = 0;
    // Logs the field's value, so the entry shows whether wired was set before Awake ran.
    void Awake() override { calls.push_back("awake " + std::to_string(wired)); }
    void OnEnable() override { calls.push_back("enable"); }
    void Start() override { calls.push_back("start"); }
    void OnDisable() override { calls.push_back("disable"); }
    void OnDestroy() override { calls.push_back("destroy"); }
};

class Objects : public ::testing::Test {
protected:
    // Runs after the fixture's members are constructed, so the log starts empty whatever the reset
    // did.
    void SetUp() override { calls.clear(); }
    EngineReset reset;
};
}  // namespace

TEST_F(Objects, LifecycleOrderWithBuildScopeAndDeferredDestroy) {
    Life* life;
    {
        // While the scope is open Awake and OnEnable are held back, which leaves time to set
        // wired. Without it the log would begin with "awake 0".
        Engine::BuildScope scope;
        life = GameObject::Create("x")->AddComponent<Life>();
        life->wired = 7;
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"awake 7", "enable"}));
    Engine::Frame(0.016f);
    Destroy(&life->gameObject);
    // The last entry is still "start", so Destroy has logged nothing yet; disable and destroy
    // follow in the next frame.
    EXPECT_EQ(calls.back(), "start");
    Engine::Frame(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"awake 7", "enable", "start", "disable", "destroy"}));
}

TEST_F(Objects, TimedDestroyWaitsGameTime) {
    auto* g = GameObject::Create("g");
    Ref<GameObject> ref(g);
    Destroy(g, 0.5f);
    // Twenty frames of 0.02 s make 0.4 s, short of the 0.5 s delay. Ten more make 0.6 s, and the
    // Ref then reads as empty.
    for (int i = 0; i < 20; ++i) Engine::Frame(0.02f);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 10; ++i) Engine::Frame(0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(Objects, ReparentKeepsOrResetsWorldPosition) {
    auto* parent = GameObject::Create("p");
    parent->transform.localPosition = {10, 0, 0};
    parent->transform.localScale = {2, 2, 1};
    parent->transform.localEulerAngles = {0, 0, 90};
    auto* child = GameObject::Create("c");
    child->transform.localPosition = {1, 2, 0};
    // With true the world position is kept, so the child stays at (1, 2) in spite of the parent's
    // offset, scale and turn. With false, further down, the local values are kept and the world
    // position changes.
    child->transform.SetParent(&parent->transform, true);
    EXPECT_NEAR(child->transform.position().x, 1, 1e-4);
    EXPECT_NEAR(child->transform.position().y, 2, 1e-4);
    auto* other = GameObject::Create("o");
    other->transform.localPosition = {1, 0, 0};
    other->transform.SetParent(&parent->transform, false);
    // (1,0) scaled by 2, turned 90 degrees, moved by 10.
    EXPECT_NEAR(other->transform.position().x, 10, 1e-4);
    EXPECT_NEAR(other->transform.position().y, 2, 1e-4);
}

TEST_F(Objects, SiblingOrderAndPaths) {
    auto* root = GameObject::Create("Canvas");
    auto* a = GameObject::Create("Item", &root->transform);
    auto* b = GameObject::Create("Item", &root->transform);
    auto* c = GameObject::Create("Other", &root->transform);
    // The suffix counts same-named siblings from zero, so the second Item is #1.
    EXPECT_EQ(b->Path(), "Canvas/Item#1");
    c->transform.SetAsFirstSibling();
    EXPECT_EQ(c->transform.GetSiblingIndex(), 0);
    EXPECT_EQ(a->transform.GetSiblingIndex(), 1);
    b->transform.SetSiblingIndex(0);
    EXPECT_EQ(root->transform.GetChild(0), &b->transform);
    // The children now stand as b, c, a. Other does not count towards the suffix, so a is the
    // second Item even though it is the third child.
    EXPECT_EQ(a->Path(), "Canvas/Item#1");
}

TEST_F(Objects, SurvivorsOutliveSceneChanges) {
    SceneManager::Register(0, "first", [] {
        GameObject::Create("Keeper");
        GameObject::Create("Local");
    });
    SceneManager::Register(1, "second", [] { GameObject::Create("Fresh"); });
    SceneManager::LoadSceneImmediate(0);
    // Must come before the next load, which removes whatever still belongs to the first scene.
    SceneManager::DontDestroyOnLoad(GameObject::Find("Keeper"));
    AsyncOperation* op = SceneManager::LoadSceneAsync(1);
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) Engine::Frame(0.016f);
    // With activation held back, loading stops at 0.9 and the old scene stays in place. Once it is
    // allowed, a single frame completes the switch.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_NE(GameObject::Find("Local"), nullptr);
    op->allowSceneActivation = true;
    Engine::Frame(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(GameObject::Find("Local"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("Fresh"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
}

namespace {
// Never reset, so the test compares two readings instead of expecting a fixed number.
int ticks = 0;
Routine Tick() {
    for (;;) {
        ++ticks;
        co_await Wait::Frame();
    }
}
// Starts a routine that ticks every frame as soon as it wakes.
struct Ticker : Component {
    TC_COMPONENT(Ticker)
    void Awake() override { StartRoutine(Tick()); }
};
// Goes the messy way: its OnDestroy makes children (enough to move the child list), a new root and a
// routine of its own.
struct Spawner : Component {
    TC_COMPONENT(Spawner)
    void OnDestroy() override {
        for (int i = 0; i < 40; ++i) GameObject::Create("Late" + std::to_string(i), &transform)->AddComponent<Ticker>();
        GameObject::Create("LateRoot")->AddComponent<Ticker>();
        StartRoutine(Tick());
    }
};
}  // namespace

TEST_F(Objects, WhatADyingObjectCreatesGoesWithItAndLeavesNoRoutineBehind) {
    SceneManager::Register(0, "first", [] {
        for (int r = 0; r < 3; ++r) {
            GameObject* root = GameObject::Create("Root" + std::to_string(r));
            // Children and roots both carry a Spawner, so objects are created at both levels while
            // a tree is being taken down.
            for (int c = 0; c < 3; ++c) GameObject::Create("Child", &root->transform)->AddComponent<Spawner>();
            root->AddComponent<Spawner>();
        }
    });
    SceneManager::Register(1, "second", [] { GameObject::Create("Fresh"); });
    // The first pass removes everything with the scene. The second destroys one root by itself,
    // then unloads the others.
    for (bool unload : {true, false}) {
        SCOPED_TRACE(unload ? "scene unload" : "destroyed object");
        SceneManager::LoadSceneImmediate(0);
        Engine::Frame(0.016f);
        if (unload) {
            SceneManager::LoadSceneImmediate(1);
        } else {
            GameObject::Destroy(GameObject::Find("Root1"));
            Engine::Frame(0.016f);
            SceneManager::LoadSceneImmediate(1);
        }
        Engine::Frame(0.016f);
        // Read after a frame in which leftovers could still have been cleaned up. From here a
        // single extra tick means a routine has survived its object.
        const int after = ticks;
        for (int i = 0; i < 5; ++i) Engine::Frame(0.016f);
        EXPECT_EQ(ticks, after) << "a routine outlived its object";
        EXPECT_EQ(RoutineScheduler::Count(), 0);
        EXPECT_EQ(GameObject::Find("LateRoot"), nullptr);
        EXPECT_NE(GameObject::Find("Fresh"), nullptr);
    }
}

namespace {
std::vector<int> updated;
// Notes its number at every Update.
struct Numbered : Component {
    TC_COMPONENT(Numbered)
    int number = 0;
    void Update() override { updated.push_back(number); }
};
Numbered* AddNumbered(int number) {
    auto* n = GameObject::Create("N" + std::to_string(number))->AddComponent<Numbered>();
    // Set after AddComponent has returned, which is early enough because Update runs only within a
    // frame.
    n->number = number;
    return n;
}
std::vector<int> OneFrame() {
    // Cleared first, so the result holds one frame's updates and nothing older.
    updated.clear();
    Engine::Frame(0.016f);
    return updated;
}
}  // namespace

// The frame loop's lists drop destroyed components in place and close the gaps at the frame's end:
// whatever is taken out, and however often, the rest keep updating once a frame in the order they woke,
// and a component gone before its build scope closed never wakes.
TEST_F(Objects, UpdatesKeepWakingOrderAcrossDestroysAndCompaction) {
    std::vector<Numbered*> n;
    for (int i = 0; i < 10; ++i) n.push_back(AddNumbered(i));
    EXPECT_EQ(OneFrame(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    Destroy(&n[2]->gameObject);
    // Takes off just the component, while the line above destroys a whole object. Both still
    // update in the coming frame and are missing from the one after.
    Destroy(n[5]);
    EXPECT_EQ(OneFrame(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(OneFrame(), (std::vector<int>{0, 1, 3, 4, 6, 7, 8, 9}));
    // After the gaps closed: the first and the last, and a newcomer that starts and updates this frame.
    Destroy(&n[0]->gameObject);
    Destroy(&n[9]->gameObject);
    AddNumbered(10);
    EXPECT_EQ(OneFrame(), (std::vector<int>{0, 1, 3, 4, 6, 7, 8, 9, 10}));
    EXPECT_EQ(OneFrame(), (std::vector<int>{1, 3, 4, 6, 7, 8, 10}));
    // Ten were added, four destroyed and one added: 7.
    EXPECT_EQ(Engine::LiveComponentCount(), 7);

    calls.clear();
    {
        Engine::BuildScope scope;
        GameObject* gone = GameObject::Create("gone");
        gone->AddComponent<Life>();
        AddNumbered(11);
        Destroy(gone);
        // A frame inside the open scope must not update 11, since it has not woken yet. When the
        // scope closes, 11 and 12 wake in the order they were added.
        EXPECT_EQ(OneFrame(), (std::vector<int>{1, 3, 4, 6, 7, 8, 10}));
        AddNumbered(12);
    }
    // The message is evaluated only on failure, when calls has a front element to read.
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(OneFrame(), (std::vector<int>{1, 3, 4, 6, 7, 8, 10, 11, 12}));

    SceneManager::UnloadAll();
    EXPECT_EQ(Engine::LiveComponentCount(), 0);
    EXPECT_TRUE(OneFrame().empty());
}
