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

namespace {

// Five free tiles in a row, faces 1 1 2 2 3 from left to right (the deal's plan, not dealt).
FieldSimulator Row() {
    std::vector<FieldSimulator::Dealt> plan;
    const int faces[] = {1, 1, 2, 2, 3, 1, 2, 3, 3};
    for (int k = 0; k < 9; ++k) plan.push_back({k < 5 ? 0 : 2, (k % 5) * 2, 1, faces[k]});
    return FieldSimulator::FromPlan(plan, 9);
}

TEST(FieldSimulator, BoostersActAsTheTrayAndTheBuilderDo) {
    Rng rng(5);
    const auto range = [&rng](int lo, int hi) { return rng.Range(lo, hi); };
    FieldSimulator sim = Row();
    EXPECT_FALSE(sim.UseBoomerang()) << "refused on an empty tray";
    EXPECT_FALSE(sim.UseEraser());
    ASSERT_TRUE(sim.Take(0));
    ASSERT_TRUE(sim.Take(2));
    EXPECT_EQ(sim.Tray()[1], 2);

    EXPECT_TRUE(sim.UseBoomerang());
    EXPECT_EQ(sim.Empty(), 6);
    EXPECT_TRUE(sim.IsFree(2)) << "back on its cell";

    EXPECT_TRUE(sim.UseEraser());
    EXPECT_EQ(sim.Empty(), 7);
    EXPECT_TRUE(sim.IsFree(0)) << "an erased tile can be taken back";
    ASSERT_TRUE(sim.Take(0));
    EXPECT_EQ(sim.Tray()[0], 1);

    // The tray holds one 1: the re-deal gives 1 to the first two tiles outside it.
    EXPECT_TRUE(sim.UseShuffle(3, range));
    EXPECT_EQ(sim.TileAt(1).value, 1);
    EXPECT_EQ(sim.TileAt(2).value, 1);
    int counts[4] = {};
    for (int k = 0; k < sim.TileCount(); ++k) ++counts[sim.TileAt(k).value];
    EXPECT_EQ(counts[1] % 3, 0);

    FieldSimulator::Stock stock;
    FieldSimulator fresh = Row();
    EXPECT_TRUE(fresh.PlayGreedyWithBoosters(stock, 3, range));
}

}  // namespace
