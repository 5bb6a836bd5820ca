/*
 * Checks an event whose Add and Once hand back a Connection that owns the subscription. Handlers
 * bump counters by known amounts, so a total after each Invoke tells which of them ran and how
 * often. Plain callables are driven through a table of lifetimes, while member handlers sit on
 * components, whose destruction must end the subscription as well. Tests that create objects hold
 * an EngineReset, and a destroyed object is gone only after the next Engine::Frame.
 */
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
    // Adds 1000 whatever the argument, so a sum splits into its handlers: 1002 is two OnValue(1)
    // calls plus one Other.
    void Other(int) { hits += 1000; }
};
}  // namespace

TEST(Event, AMethodAddedTwiceRunsTwiceAndEachConnectionTakesOffItsOwn) {
    EngineReset reset;
    Event<int> ev;
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    // Each Connection is held in a local because a discarded one takes its handler off at once.
    Connection first = ev.Add(l, &Listener::OnValue);
    Connection other = ev.Add(l, &Listener::Other);
    Connection second = ev.Add(l, &Listener::OnValue);
    ev.Invoke(1);
    EXPECT_EQ(l->hits, 1002);
    // Only one of the two OnValue entries may go, which leaves 1 + 1000 = 1001.
    second.Disconnect();
    l->hits = 0;
    ev.Invoke(1);
    EXPECT_EQ(l->hits, 1001);
    // The hits are not zeroed here, so an unchanged 1001 shows that nothing ran, although first
    // and other are still held.
    ev.Clear();
    ev.Invoke(1);
    EXPECT_EQ(l->hits, 1001);
    EXPECT_FALSE(first.Connected());
}

TEST(Event, InvocationRunsOverASnapshot) {
    Event<> ev;
    int first = 0, added = 0;
    // Both live outside the handler. If later were local to it, the added handler would be
    // disconnected as soon as the outer one returned.
    Connection self, later;
    self = ev.Add([&] {
        ++first;
        later = ev.Add([&] { ++added; });
        self.Disconnect();
    });
    // The running handler adds one and removes itself, and neither change touches this pass. The
    // second Invoke then finds only the added handler.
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
    Connection kept = ev.Add(l, &Listener::OnValue);
    Destroy(&l->gameObject);
    // Destroy is deferred, so a frame has to run before the count drops. The connection in kept is
    // still held at that point.
    Engine::Frame(0.016f);
    EXPECT_EQ(ev.Count(), 0);
    ev.Invoke(5);  // must not touch freed memory (the sanitizer build checks)
}

namespace {
// How a case subscribes `count` (one hit per run); connections it keeps go to `kept`.
struct ConnectionCase {
    const char* name;
    std::function<void(Event<>& ev, std::function<void()> count, std::vector<Connection>& kept)> subscribe;
    // Both figures are running totals, since the counter is not reset between the two invocations:
    // 1 then 2 means one run each time, 1 then 1 means a single run.
    int hitsAfterFirst;
    int hitsAfterSecond;
};

const ConnectionCase kConnectionCases[] = {
    {"a kept connection runs every time", [](auto& ev, auto count, auto& kept) { kept.push_back(ev.Add(count)); }, 1,
     2},
    {"a connection that goes disconnects", [](auto& ev, auto count, auto&) { Connection c = ev.Add(count); }, 0, 0},
    {"a discarded connection disconnects at once",
     [](auto& ev, auto count, auto&) { static_cast<void>(ev.Add(count)); }, 0, 0},
    {"Disconnect takes it off",
     [](auto& ev, auto count, auto& kept) {
         kept.push_back(ev.Add(count));
         kept.back().Disconnect();
         // Disconnecting a second time must do nothing.
         kept.back().Disconnect();
     },
     0, 0},
    {"assigning over a connection disconnects the old one",
     [](auto& ev, auto count, auto& kept) {
         Connection c = ev.Add(count);
         // The empty handler takes over the variable, and the assignment takes the counting one
         // off, hence no hits.
         c = ev.Add([] {});
         kept.push_back(std::move(c));
     },
     0, 0},
    {"a moved connection keeps the handler",
     [](auto& ev, auto count, auto& kept) {
         Connection c = ev.Add(count);
         // The emptied c and moved are both destroyed when the lambda returns, and neither may
         // take the subscription with it.
         Connection moved(std::move(c));
         kept.push_back(std::move(moved));
     },
     1, 2},
    {"added twice runs twice",
     [](auto& ev, auto count, auto& kept) {
         kept.push_back(ev.Add(count));
         kept.push_back(ev.Add(count));
     },
     2, 4},
    {"added twice, one disconnected, runs once",
     [](auto& ev, auto count, auto& kept) {
         kept.push_back(ev.Add(count));
         kept.push_back(ev.Add(count));
         kept.front().Disconnect();
     },
     1, 2},
    {"disconnected during an invocation before its turn still has that turn",
     [](auto& ev, auto count, auto& kept) {
         kept.reserve(2);
         // kept[1] is looked up when the handler runs, by which time the next line has filled it.
         // The first pass still calls count from its snapshot, and the second no longer has it, so
         // the total stays 1.
         kept.push_back(ev.Add([&kept] { kept[1].Disconnect(); }));
         kept.push_back(ev.Add(count));
     },
     1, 1},
    {"disconnecting itself while running",
     [](auto& ev, auto count, auto& kept) {
         kept.reserve(1);
         kept.push_back(ev.Add([count, &kept] {
             count();
             kept[0].Disconnect();
         }));
     },
     1, 1},
    {"added during an invocation waits for the next",
     [](auto& ev, auto count, auto& kept) {
         // Room for two keeps the push_back inside the handler from reallocating, which would move
         // the connection of the handler that is running.
         kept.reserve(2);
         kept.push_back(ev.Add([&ev, count, &kept] {
             // The size test is true in the first pass only, so count is added once. It misses
             // that pass and runs in the second: 0, then 1.
             if (kept.size() == 1) kept.push_back(ev.Add(count));
         }));
     },
     0, 1},
    {"once runs at the next invocation only", [](auto& ev, auto count, auto& kept) { kept.push_back(ev.Once(count)); },
     1, 1},
    {"once, invoked again from inside itself, still runs once",
     [](auto& ev, auto count, auto& kept) {
         kept.push_back(ev.Once([&ev, count] {
             count();
             // The entry must be off the event before its handler is called, or this call would
             // recurse without end.
             ev.Invoke();
         }));
     },
     1, 1},
    {"once disconnected before its turn in the same invocation does not run",
     [](auto& ev, auto count, auto& kept) {
         kept.reserve(2);
         // Unlike a handler from Add, a once handler is still checked at its turn, so the snapshot
         // does not save it.
         kept.push_back(ev.Add([&kept] { kept[1].Disconnect(); }));
         kept.push_back(ev.Once(count));
     },
     0, 0},
    {"once whose connection goes never runs", [](auto& ev, auto count, auto&) { Connection c = ev.Once(count); }, 0, 0},
};
}  // namespace

TEST(Connection, OwnsItsSubscription) {
    for (const auto& c : kConnectionCases) {
        Event<> ev;
        int hits = 0;
        // Declared after ev, so the kept connections are destroyed while the event still exists.
        std::vector<Connection> kept;
        c.subscribe(
            ev, [&hits] { ++hits; }, kept);
        ev.Invoke();
        EXPECT_EQ(hits, c.hitsAfterFirst) << c.name;
        ev.Invoke();
        EXPECT_EQ(hits, c.hitsAfterSecond) << c.name;
    }
}

TEST(Connection, OutlivesItsEvent) {
    // Declared outside the block so that the event is destroyed first, with both connections still
    // attached.
    Connection kept;
    Connection once;
    {
        Event<int> ev;
        kept = ev.Add([](int) {});
        once = ev.Once([](int) {});
        EXPECT_TRUE(kept.Connected());
        EXPECT_EQ(ev.Count(), 2);
    }
    EXPECT_FALSE(kept.Connected());
    kept.Disconnect();  // must not touch the freed event (the sanitizer build checks)
}

TEST(Connection, ReadsDisconnectedOnceItsSceneObjectIsGone) {
    EngineReset reset;
    Event<int> ev;
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    Connection c = ev.Add(l, &Listener::OnValue);
    ev.Invoke(2);
    EXPECT_EQ(l->hits, 2);
    EXPECT_TRUE(c.Connected());
    Destroy(&l->gameObject);
    Engine::Frame(0.016f);
    // The connection itself was never disconnected; it reads false because its subscriber is gone.
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(ev.Count(), 0);
    ev.Invoke(5);
}

TEST(Event, ASubscriptionForLifeEndsWithItsOwner) {
    EngineReset reset;
    Event<int> ev;
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    auto* other = GameObject::Create("o")->AddComponent<Listener>();
    // No connection is returned to hold here: the object passed first bounds the subscription.
    ev.AddForLifeOf(l, &Listener::OnValue);
    // other serves purely as the owner, while the handler writes to l. One Invoke(1) gives 1 + 10
    // = 11, and once other is gone the next adds just 1, giving 12.
    ev.AddForLifeOf(other, [l](int v) { l->hits += 10 * v; });
    ev.Invoke(1);
    EXPECT_EQ(l->hits, 11);
    Destroy(&other->gameObject);
    Engine::Frame(0.016f);
    ev.Invoke(1);
    EXPECT_EQ(l->hits, 12);
    Destroy(&l->gameObject);
    Engine::Frame(0.016f);
    EXPECT_EQ(ev.Count(), 0);
}
