/*
 * Checks a list of click listeners: what Invoke calls after various additions and removals. Each
 * table row edits a fresh list, which is then invoked once, and counters tell which listeners ran
 * and how often. Methods are identified by object and method together, lambdas by an optional key
 * pointer. A separate test covers listeners whose owner has been destroyed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ActionList.h"
#include "support/EngineReset.h"

namespace {
struct Clicked : Component {
    TC_COMPONENT(Clicked)
    int a = 0, b = 0;
    void A() { ++a; }
    void B() { ++b; }
};

struct ListCase {
    const char* name;
    // Adds and removes listeners; `free` counts the key-added lambdas' runs.
    std::function<void(ActionList<>& list, Clicked* c, int& free)> build;
    int a, b, free;
};

// Serves by its address alone, as a key that belongs to no object.
const int kKey = 0;
const ListCase kListCases[] = {
    {"a method added twice runs twice",
     [](auto& list, auto* c, auto&) {
         list.AddListener(c, &Clicked::A);
         list.AddListener(c, &Clicked::A);
     },
     2, 0, 0},
    {"removing a method takes off its last copy only",
     [](auto& list, auto* c, auto&) {
         list.AddListener(c, &Clicked::A);
         list.AddListener(c, &Clicked::B);
         list.AddListener(c, &Clicked::A);
         // A was added twice around B; taking off one copy leaves one run of each.
         list.RemoveListener(c, &Clicked::A);
     },
     1, 1, 0},
    {"removing by key leaves the object's methods",
     [](auto& list, auto* c, int& free) {
         list.AddListener(c, &Clicked::A);
         list.AddListener([&free] { ++free; }, c);
         list.AddListener([&free] { ++free; }, c);
         // Two lambdas share the key and one is left, so removal by key takes a single listener
         // per call. The method on the same object is not matched by it.
         list.RemoveListener(c);
     },
     1, 0, 1},
    {"a key matches only its own listeners",
     [](auto& list, auto* c, int& free) {
         list.AddListener([&free] { ++free; }, &kKey);
         list.RemoveListener(c);
         list.RemoveListener(c, &Clicked::A);
     },
     0, 0, 1},
    {"remove all",
     [](auto& list, auto* c, int& free) {
         list.AddListener(c, &Clicked::A);
         list.AddListener([&free] { ++free; });
         list.RemoveAllListeners();
     },
     0, 0, 0},
    {"removed while the click runs, a later listener still has its turn",
     [](auto& list, auto* c, int&) {
         // Empties the list from inside Invoke. The method added after it must still run once, so
         // the click in progress may not depend on the list as it now stands.
         list.AddListener([&list] { list.RemoveAllListeners(); });
         list.AddListener(c, &Clicked::A);
     },
     1, 0, 0},
};
}  // namespace

TEST(ActionList, AddsRemovesByPairOrKeyAndRemovesAll) {
    for (const auto& t : kListCases) {
        // Declared before the list, so it is destroyed after it, and each row starts with a new
        // object and zero counters.
        EngineReset reset;
        auto* c = GameObject::Create("c")->AddComponent<Clicked>();
        ActionList<> list;
        int free = 0;
        t.build(list, c, free);
        list.Invoke();
        EXPECT_EQ(c->a, t.a) << t.name;
        EXPECT_EQ(c->b, t.b) << t.name;
        EXPECT_EQ(free, t.free) << t.name;
    }
}

TEST(ActionList, ListenersOfAGoneOwnerAreDropped) {
    EngineReset reset;
    auto* c = GameObject::Create("c")->AddComponent<Clicked>();
    auto* owner = GameObject::Create("o")->AddComponent<Clicked>();
    ActionList<> list;
    list.AddListener(c, &Clicked::A);
    // The lambda acts on c, which lives on, but is tied to owner. If it still ran after owner is
    // gone, c's b would show it.
    list.AddListener([c] { c->B(); }, nullptr, owner);
    EXPECT_EQ(list.Count(), 2);
    Destroy(&owner->gameObject);
    Engine::Frame(0.016f);
    list.Invoke();
    EXPECT_EQ(c->a, 1);
    EXPECT_EQ(c->b, 0);
    // The dead owner's listener has left the list as well; it is not merely skipped.
    EXPECT_EQ(list.Count(), 1);
}
