#include <gtest/gtest.h>

#include "engine/platform/Rng.h"
#include "tilematch/FieldRules.h"
#include "tilematch/FieldSimulator.h"

namespace {

TEST(FieldSimulator, DealsEveryTileInTriplesAndPlaysToAnEnd) {
    Rng rng(3);
    const Fields layout = FieldRules::BuiltInField();
    FieldSimulator sim = FieldSimulator::Deal(layout, 12, 5, rng);
    EXPECT_EQ(sim.TileCount(), FieldRules::TileCount(layout));
    int counts[13] = {};
    for (int k = 0; k < sim.TileCount(); ++k) ++counts[sim.TileAt(k).value];
    for (int f = 0; f <= 12; ++f) EXPECT_EQ(counts[f] % 3, 0) << f;
    FieldSimulator greedy = sim;
    const bool cleared = greedy.PlayGreedy();
    EXPECT_TRUE(cleared ? greedy.Won() : greedy.Lost() || greedy.GreedyChoice() < 0);
    // The search never does worse than clearing nothing and finds a clear where greedy does.
    const int best = sim.SearchBest(20000);
    EXPECT_LE(best, sim.TileCount());
    if (cleared) {
        EXPECT_EQ(best, 0);
    }
}

TEST(FieldSimulator, OnlyFreeTopTilesCanBeTaken) {
    Fields f;
    f.rows = {Rows{{3, 0, 0}}, Rows{{0, 0.4, 0}}, Rows{{0, 0, 2}}};  // 6 tiles: a stack, a cover, a pair
    Rng rng(1);
    FieldSimulator sim = FieldSimulator::Deal(f, 2, 0, rng);
    ASSERT_EQ(sim.TileCount(), 6);
    std::vector<int> free = sim.FreeTiles();
    ASSERT_EQ(free.size(), 1u);  // the layer-4 tile covers both stacks
    EXPECT_EQ(sim.TileAt(free[0]).layer, 4);
}

}  // namespace
