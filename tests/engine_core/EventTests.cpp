#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "support/EngineReset.h"

namespace {
struct Listener : Component {
    TC_COMPONENT(Listener)
    int hits = 0;
    void OnValue(int v) { hits += v; }
    void Other(int) { hits += 1000; }
};
}  // namespace

TEST(Event, AddedTwiceRunsTwiceAndRemoveTakesOffTheLast) {
    EngineReset reset;
    Event<int> ev;
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    ev.Add(l, &Listener::OnValue);
    ev.Add(l, &Listener::Other);
    ev.Add(l, &Listener::OnValue);
    ev.Invoke(1);
    EXPECT_EQ(l->hits, 1002);
    ev.Remove(l, &Listener::OnValue);
    l->hits = 0;
    ev.Invoke(1);
    EXPECT_EQ(l->hits, 1001);
    ev.Clear();
    ev.Invoke(1);
    EXPECT_EQ(l->hits, 1001);
}

TEST(Event, InvocationRunsOverASnapshot) {
    Event<> ev;
    int first = 0, added = 0;
    ev.Add(
        [&] {
            ++first;
            ev.Add([&] { ++added; });
            ev.Remove(&ev);
        },
        &ev);
    ev.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 0);
    ev.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 1);
}

TEST(Event, DestroyedSubscriberIsDropped) {
    EngineReset reset;
    Event<int> ev;
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    ev.Add(l, &Listener::OnValue);
    Destroy(&l->gameObject);
    Engine::Frame(0.016f);
    EXPECT_EQ(ev.Count(), 0);
    ev.Invoke(5);  // must not touch freed memory (the sanitizer build checks)
}
