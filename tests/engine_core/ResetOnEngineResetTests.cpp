/*
 * Changes a set of statics of different kinds, calls Engine::Reset and checks that each returns to
 * its starting state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/ResetOnEngineReset.h"

namespace {
// Stands for an event: all the helper asks of one is Clear().
struct Handlers {
    int count = 0;
    void Clear() { count = 0; }
};

int cleanups = 0;
void CleanUp() { ++cleanups; }

struct Statics {
    static inline Handlers OnChanged;
    static inline int gamesCount = 3;
    static inline bool paused = false;
    static inline std::function<int()> builder;
    static inline std::optional<bool> answer;
    // Placed after the statics it names, so they are already initialised when it is constructed
    // and gamesCount holds 3 by then.
    static inline const ResetOnEngineReset resets_{OnChanged, gamesCount, paused, builder, answer, CleanUp};
};
}  // namespace

TEST(ResetOnEngineReset, EngineResetPutsTheListedStaticsBackAsTheyStarted) {
    Statics::OnChanged.count = 2;
    Statics::gamesCount = 1;
    Statics::paused = true;
    Statics::builder = [] { return 1; };
    Statics::answer = false;
    // Other resets in the same process may have run CleanUp before, so the test looks at the
    // difference, not the total.
    const int before = cleanups;

    Engine::Reset();
    EXPECT_EQ(Statics::OnChanged.count, 0) << "an event is cleared";
    EXPECT_EQ(Statics::gamesCount, 3) << "a value gets its initial value back, not zero";
    EXPECT_FALSE(Statics::paused);
    EXPECT_FALSE(Statics::builder);
    EXPECT_FALSE(Statics::answer.has_value());
    EXPECT_EQ(cleanups, before + 1) << "a function is called once a reset";
}
