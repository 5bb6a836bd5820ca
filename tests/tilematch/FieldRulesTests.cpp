/*
 * Checks the rules of the field, the cover, the tray and the hint as plain calls on values, with
 * no stage, engine or frames to step. Most tests walk a table of cases and print the case's name
 * or value on failure, so a new rule example is usually one more row. Faces and layers are small
 * positive numbers, and 0 stands for an empty slot or cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tilematch/CoverRule.h"
#include "tilematch/FieldRules.h"
#include "tilematch/HintSearch.h"
#include "tilematch/TrayRules.h"

namespace {

// Passes count from 1. The whole part fills the passes up to it and the first decimal names one
// later pass: 2.5 gives 1, 2 and 5, and 0.4 gives only 4.
struct CellCase {
    double value;
    std::vector<int> passes;
};

TEST(FieldRules, CellValuesSpawnInTheirPasses) {
    std::vector<int> sixteen;
    for (int p = 1; p <= 16; ++p) sixteen.push_back(p);
    const CellCase cases[] = {
        {17, sixteen},     // never more than the sixteen passes
        {0.05, {}},        // first decimal 0: no tile
        {2.3, {1, 2}},     // the remainder is just below 0.3, its pass has gone by
        {2.5, {1, 2, 5}},  // the fraction tile comes in pass 5
        {0.4, {4}},       {3, {1, 2, 3}}, {0, {}}, {-1, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldRules::CellPasses(c.value), c.passes) << c.value;
}

struct LayoutCase {
    const char* name;
    const char* json;
    int validLayouts;
};

TEST(FieldRules, BrokenLayoutsAreSkippedWithAReason) {
    // The nine-row, longer-row and text-cell layouts still hold three ones each, so the tile count
    // is not what gets them refused. In the mixed case [1,1] has two tiles and is dropped, while
    // the single cell 3 makes a full triple and stays.
    const LayoutCase cases[] = {
        {"valid", R"({"fields":[{"rows":[{"items":[1,0,1,0,1]}]}]})", 1},
        {"nine rows", R"({"fields":[{"rows":[{"items":[1]},{"items":[1]},{"items":[1]},{"items":[0]},{"items":[0]},
                           {"items":[0]},{"items":[0]},{"items":[0]},{"items":[0]}]}]})",
         0},
        {"row longer than the first", R"({"fields":[{"rows":[{"items":[1,0,1]},{"items":[0,0,0,1]}]}]})", 0},
        {"four tiles", R"({"fields":[{"rows":[{"items":[1,0,1,0,1,0,1]}]}]})", 0},
        {"a text cell", R"({"fields":[{"rows":[{"items":[1,"a",1,0,1]}]}]})", 0},
        {"no tiles", R"({"fields":[{"rows":[{"items":[0,0,0]}]}]})", 0},
        {"rows missing", R"({"fields":[{"items":[1,1,1]}]})", 0},
        {"one good among bad", R"({"fields":[{"rows":[{"items":[1,1]}]},{"rows":[{"items":[3]}]}]})", 1},
        {"not JSON", "{fields: [", 0},
        {"no fields list", R"({"layouts":[]})", 0},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, so a reason left by an earlier layout cannot satisfy the
        // check below.
        std::vector<std::string> errors;
        FieldVariant v = FieldRules::Parse(c.json, "test", errors);
        EXPECT_EQ(static_cast<int>(v.fields.size()), c.validLayouts) << c.name;
        if (c.validLayouts == 0) {
            EXPECT_FALSE(errors.empty()) << c.name;
        }
    }
}

TEST(FieldRules, BuiltInFieldIsPlayable) {
    EXPECT_EQ(FieldRules::Validate(FieldRules::BuiltInField()), "");
    EXPECT_EQ(FieldRules::TileCount(FieldRules::BuiltInField()) % 3, 0);
}

// Layers of the cells of a small grid, row by row; 0 = empty.
struct CoverCase {
    const char* name;
    std::vector<std::vector<int>> layers;
    // Row and column of the cell under test, counted from 0.
    int i, j;
    bool covered;
};

TEST(CoverRule, AStrictlyHigherNeighbourCovers) {
    const CoverCase cases[] = {
        {"equal neighbour", {{2, 2, 0}, {0, 0, 0}}, 0, 0, false},
        {"higher neighbour", {{2, 3, 0}, {0, 0, 0}}, 0, 0, true},
        {"higher diagonal", {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}}, 1, 1, true},
        {"higher two cells away", {{2, 0, 3}, {0, 0, 0}}, 0, 0, false},
        {"lower neighbours", {{1, 1, 1}, {1, 2, 1}, {1, 1, 1}}, 1, 1, false},
        {"corner cell", {{1, 0}, {0, 2}}, 0, 0, true},
    };
    for (const auto& c : cases) {
        const int rows = static_cast<int>(c.layers.size());
        const int cols = static_cast<int>(c.layers[0].size());
        // Indexes the grid without a range check, so IsCovered must ask only for cells inside rows
        // and cols. The corner case tests this: cell (0, 0) has just three neighbours, and the
        // layer 2 on its diagonal covers it.
        auto at = [&](int i, int j) { return c.layers[static_cast<size_t>(i)][static_cast<size_t>(j)]; };
        EXPECT_EQ(CoverRule::IsCovered(rows, cols, c.i, c.j, at), c.covered) << c.name;
    }
}

struct TrayCase {
    const char* name;
    std::vector<int> before;
    int added;
    std::vector<int> after;  // once the check has run
};

TEST(TrayRules, EqualFacesGroupAndTriplesClear) {
    // The last row shows the order of the steps: 1 1 2 3 4 5 plus a 1 first becomes 1 1 1 2 3 4 5,
    // a full tray, and then the triple clears and the rest moves to the front.
    const TrayCase cases[] = {
        {"5 joins its pair and clears", {2, 5, 5, 7, 0, 0, 0}, 5, {2, 7, 0, 0, 0, 0, 0}},
        {"a new face goes after the last tile", {2, 4, 0, 0, 0, 0, 0}, 9, {2, 4, 9, 0, 0, 0, 0}},
        {"a single joins its equal", {3, 6, 8, 0, 0, 0, 0}, 3, {3, 3, 6, 8, 0, 0, 0}},
        {"the last slot filled by a triple", {1, 1, 2, 3, 4, 5, 0}, 1, {2, 3, 4, 5, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int> values = c.before;
        // The count of empty slots is passed beside the values and has to agree with their zeros.
        int empty = static_cast<int>(std::count(values.begin(), values.end(), 0));
        ASSERT_TRUE(TrayRules::AddAndClear(values, empty, c.added)) << c.name;
        EXPECT_EQ(values, c.after) << c.name;
    }
    std::vector<int> full{1, 2, 3, 4, 5, 6, 7};
    int none = 0;
    // A full tray refuses the tile even though a 1 already lies in it.
    EXPECT_FALSE(TrayRules::AddAndClear(full, none, 1));
}

TEST(HintSearch, GivesUpWithoutAThirdFreeTile) {
    // Two free 4s, a covered 4 and a free 9: no pass finds three.
    const std::vector<HintSearch::Child> children{{true, 4}, {false, 4}, {true, 9}, {true, 4}, {false, 9}};
    EXPECT_TRUE(HintSearch::Find(children).empty());
    int searched = -1;
    // The covered 9 is passed over, child 3 sets the face to 4 and child 0 adds the second one.
    // The covered 4 at child 1 does not count, so the pass ends with two.
    EXPECT_EQ(HintSearch::Pass(children, 1, searched).size(), 2u);  // starts at the last child: a covered 9, then a 4
    EXPECT_EQ(searched, 4);
    // The pass that starts at child 1 is the last one.
    EXPECT_FALSE(HintSearch::GivesUpAfter(3, 5));
    EXPECT_TRUE(HintSearch::GivesUpAfter(4, 5));
    // A field of one child ends too (its offset would never meet the count).
    EXPECT_TRUE(HintSearch::GivesUpAfter(1, 1));
    EXPECT_TRUE(HintSearch::Find({{true, 2}}).empty());
}

TEST(HintSearch, FindsThreeFreeTilesOfOneFace) {
    const std::vector<HintSearch::Child> children{{false, -1}, {true, 6}, {true, 2}, {true, 6}, {true, 6}, {true, 2}};
    // The pass from child 5 finds only two free 2s. The next starts at child 4 and collects the 6s
    // walking down, which is why the indices come out as 4, 3, 1.
    EXPECT_EQ(HintSearch::Find(children), (std::vector<int>{4, 3, 1}));
}

}  // namespace
