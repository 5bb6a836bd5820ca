/*
 * Checks which layout the loader hands out: easy ones by stage number, the built-in one when the
 * file gives nothing usable, and fixed ones in debug mode. Layouts are told apart by row width or
 * tile count, so each test file gives its layouts different sizes.
 */
#include "TileMatchScene.h"
#include "tilematch/FieldRules.h"

namespace {

constexpr const char* kThreeLayouts =
    R"({"fields":[{"rows":[{"items":[1,1,1]}]},{"rows":[{"items":[2,0,1,0,0,0]}]},{"rows":[{"items":[3,3]}]}]})";

using FieldLoaderTest = TileMatchScene;

TEST_F(FieldLoaderTest, EasyLayoutsInOrderThenTheLast) {
    WriteLayouts(kThreeLayouts, kThreeLayouts);
    BuildStage();
    // Ids 0 to 2 give widths 3, 6 and 2; ids 3 and 4 are past the end and repeat the last.
    const int expectedWidth[] = {3, 6, 2, 2, 2};
    for (int id = 0; id < 5; ++id) EXPECT_EQ(FieldRules::RowLength(loader->LoadEasyField(id)), expectedWidth[id]) << id;
}

TEST_F(FieldLoaderTest, MissingOrUnusableFilesFallBackToTheBuiltInLayout) {
    struct Case {
        const char* name;
        const char* normal;  // null: no file
    };
    const Case cases[] = {
        {"missing file", nullptr},
        {"only broken layouts", R"({"fields":[{"rows":[{"items":[1]}]},{"rows":[{"items":["x"]}]}]})"},
        {"not JSON", "]]"},
        {"empty list", R"({"fields":[]})"},
    };
    const Fields builtIn = FieldRules::BuiltInField();
    for (const auto& c : cases) {
        // Removes the previous case's file, which the missing-file case would otherwise load.
        Files::Delete(content / "MahjongField.json");
        if (c.normal) {
            ASSERT_TRUE(Files::WriteAll(content / "MahjongField.json", c.normal));
        }
        GameObject* g = GameObject::Create("Loader");
        FieldLoader* l = g->AddComponent<FieldLoader>();
        // Cleared so that the count below sees messages from this load alone.
        Log::ClearHistory();
        Fields f = l->LoadField();
        EXPECT_EQ(FieldRules::TileCount(f), FieldRules::TileCount(builtIn)) << c.name;
        EXPECT_GE(Log::CountContaining("built-in"), 1) << c.name;
    }
}

TEST_F(FieldLoaderTest, DebugPicksFixedLayouts) {
    std::string many = R"({"fields":[)";
    // Layout k has three stacks of k tiles, 3k in total, so 18 means the sixth layout and 12 the
    // fourth.
    for (int k = 1; k <= 7; ++k) {
        if (k > 1) many += ",";
        const std::string v = std::to_string(k);
        many += R"({"rows":[{"items":[)" + v + "," + v + "," + v + "]}]}";
    }
    many += "]}";
    WriteLayouts(many, many);
    BuildStage();
    loader->debug = true;
    EXPECT_EQ(FieldRules::TileCount(loader->LoadField()), 18);
    EXPECT_EQ(FieldRules::TileCount(loader->LoadEasyField(0)), 12);
}

}  // namespace
