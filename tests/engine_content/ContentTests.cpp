/*
 * Tests the loading of JSON and text assets from a content folder, and the clamping of numbers
 * read from JSON. The fixture writes small files into a temporary folder and points Files at it.
 * Content::Load fills a type through its from_json and keeps one instance per asset, so repeated
 * loads give the same pointer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/JsonNumber.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "support/TempFolder.h"

namespace {
struct Item {
    std::string title;
    int price = 0;
};
// A missing title throws out of at(), while a missing price reads as 0.
void from_json(const nlohmann::json& j, Item& item) {
    item.title = j.at("title").get<std::string>();
    item.price = j.value("price", 0);
}

// An asset naming others of its kind, as a premium pack names the packs it includes.
struct Bundle {
    // Points at the instances Content keeps; a bundle does not own or delete them.
    std::vector<Bundle*> included;
};
// Loads other bundles while this one is still being read, so loads nest. A name that yields null,
// such as a link back to a bundle in progress, is left out of the list.
void from_json(const nlohmann::json& j, Bundle& bundle) {
    for (const auto& name : j.at("includes"))
        if (Bundle* b = Content::Load<Bundle>("Bundles/", name.get<std::string>())) bundle.included.push_back(b);
}

class ContentFolder : public ::testing::Test {
protected:
    TempFolder folder;
    // Initialised from folder, so it has to be declared after it.
    const std::filesystem::path dir = folder.path;
    void SetUp() override {
        std::filesystem::create_directories(dir / "MarketItems");
        Write("MarketItems/Base Table.json", R"({"title":"Table","price":40})");
        Write("MarketItems/Broken.json", R"({"title":)");
        Write("Scripts/Hello.xml", "<root/>");
        Files::SetContentPath(dir.string());
        // Cache and log history outlast a test; an asset cached under the same name from an
        // earlier folder would otherwise be returned here.
        Content::ClearCache();
        Log::ClearHistory();
        Log::SetQuiet(true);
    }
    void TearDown() override { Log::SetQuiet(false); }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the next load.
        std::ofstream(dir / rel) << text;
    }
};
}  // namespace

TEST_F(ContentFolder, OneInstancePerAssetAndChangesLastTheRun) {
    Item* a = Content::Load<Item>("MarketItems/", "Base Table");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->price, 40);
    a->price = 99;
    // The file now says 1, so a second read would show. The load below also gives the path in one
    // piece and must still find the same instance.
    Write("MarketItems/Base Table.json", R"({"title":"Table","price":1})");
    Item* b = Content::Load<Item>("MarketItems/Base Table");
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->price, 99);
}

TEST_F(ContentFolder, UnsafeNamesAreRefusedAndMissingLoggedOnce) {
    for (const char* bad : {"../secret", "a/b", "/etc/passwd", "..", ""}) {
        EXPECT_EQ(Content::Load<Item>("MarketItems/", bad), nullptr) << bad;
    }
    // The explicit length of 7 keeps the embedded zero byte and the x. Without it the string would
    // end at "Hello", an asset that exists.
    EXPECT_EQ(Content::LoadText("Scripts/", std::string("Hello\0x", 7)), nullptr);
    // Five names from the loop and this one make six refusals.
    EXPECT_GE(Log::CountContaining("refused"), 6);
    EXPECT_EQ(Content::Load<Item>("MarketItems/", "Nope"), nullptr);
    EXPECT_EQ(Content::Load<Item>("MarketItems/", "Nope"), nullptr);
    EXPECT_EQ(Log::CountContaining("missing asset 'MarketItems/Nope'"), 1);
}

TEST_F(ContentFolder, MalformedAssetReadsAsNoneAndTextFindsItsExtension) {
    EXPECT_EQ(Content::Load<Item>("MarketItems/", "Broken"), nullptr);
    const std::string* text = Content::LoadText("Scripts/", "Hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "<root/>");
}

TEST(JsonNumberTest, WholeNumbersClampInsteadOfOverflowing) {
    const auto doc = nlohmann::json::parse(
        R"({"a":7,"b":2.77e44,"c":-1e300,"d":9223372036854775807,"e":18446744073709551615,"f":"7","g":3.9,
            "list":[1,2.77e44,"x",-5]})");
    // "e" is the largest unsigned 64-bit value, which a plain cast to a signed type would turn
    // into -1. The text "7" is not parsed and gives the fallback, and 3.9 loses its fraction.
    const struct {
        const char* key;
        int expected;
    } cases[] = {{"a", 7},       {"b", INT_MAX}, {"c", INT_MIN}, {"d", INT_MAX},
                 {"e", INT_MAX}, {"f", -1},      {"g", 3},       {"missing", -1}};
    for (const auto& c : cases) EXPECT_EQ(JsonNumber::Int(doc, c.key, -1), c.expected) << c.key;
    // The text entry is dropped, and the numbers around it keep their order.
    EXPECT_EQ(JsonNumber::IntList(doc, "list"), (std::vector<int>{1, INT_MAX, -5}));
    EXPECT_EQ(JsonNumber::Int(nlohmann::json::array(), "a", 4), 4);
}

TEST_F(ContentFolder, AnAssetThatIncludesItselfIsReadOnceWithoutTheLoop) {
    Write("Bundles/Self.json", R"({"includes":["Self"]})");
    Write("Bundles/A.json", R"({"includes":["B"]})");
    Write("Bundles/B.json", R"({"includes":["A","Leaf"]})");
    Write("Bundles/Leaf.json", R"({"includes":[]})");

    Bundle* self = Content::Load<Bundle>("Bundles/", "Self");
    ASSERT_NE(self, nullptr);
    // The inner load of Self comes while Self is still being read and yields nothing, so the list
    // stays empty.
    EXPECT_TRUE(self->included.empty());
    EXPECT_GE(Log::CountContaining("includes itself"), 1);

    // Round a loop: B, read inside A, leaves A out; what was read stays the one cached copy.
    Bundle* a = Content::Load<Bundle>("Bundles/", "A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->included.size(), 1u);
    Bundle* b = a->included[0];
    EXPECT_EQ(b, Content::Load<Bundle>("Bundles/", "B"));
    // B keeps Leaf alone, since A was still being read when B asked for it. Loading B directly
    // does not add A afterwards.
    ASSERT_EQ(b->included.size(), 1u);
    EXPECT_EQ(b->included[0], Content::Load<Bundle>("Bundles/", "Leaf"));
    EXPECT_EQ(a, Content::Load<Bundle>("Bundles/", "A"));
}
