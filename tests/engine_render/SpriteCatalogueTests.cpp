/*
 * Checks what loading a folder of catalogue files yields: sprites and sets merged from all of
 * them, with sizes known before any art is drawn, and the world bounds that a renderer works out
 * from those sizes. Tests write JSON into the sprites folder, load it and look names up.
 */
#include "RenderFixture.h"
#include "engine/render/SpriteRenderer.h"

namespace {
class Catalogues : public RenderTest {};
}  // namespace

TEST_F(Catalogues, FilesMergeAndMetadataNeedsNoPixels) {
    WriteFile("sprites/a.json", R"({"sprites": {
        "Panel": {"svg": "art/panel.svg", "w": 200, "h": 120, "pivot": [0.5, 0], "ppu": 50, "slice": [10, 20, 30, 40]},
        "Cup": {"emoji": "☕", "w": 96, "h": 96}},
      "sets": {"Clients/ClientAtlas": ["Cup", "Gone", "Panel"]}})");
    WriteFile("sprites/b.json", R"({"sprites": {"Cake": {"emoji": "🍰", "w": 64, "h": 80}}})");
    WriteFile("sprites/c.json", R"({"sprites": {"Bad": {"svg": "../../etc/passwd", "w": 10, "h": 10},
        "NoSize": {"emoji": "🍰"}}})");
    // A file that does not parse is logged and must not keep the others from loading.
    WriteFile("sprites/d.json", "{ not json");
    Sprites::Load(dir);

    const Sprite* panel = Sprites::Get("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width, 200);
    EXPECT_EQ(panel->height, 120);
    EXPECT_EQ(panel->pivot, (Vector2{0.5f, 0}));
    EXPECT_FLOAT_EQ(panel->pixelsPerUnit, 50);
    // Pixels over pixels per unit: 200 / 50 = 4 and 120 / 50 = 2.4.
    EXPECT_EQ(panel->worldSize(), (Vector2{4, 2.4f}));
    EXPECT_TRUE(panel->sliced());
    EXPECT_FLOAT_EQ(panel->border[1], 20);
    // Loading and reading the metadata has made no picture yet.
    EXPECT_FALSE(panel->rasterised);
    ASSERT_NE(Sprites::Get("Cake"), nullptr);
    EXPECT_EQ(Sprites::Get("Cake")->height, 80);

    // A path that leaves the content folder is never read; an entry without a size is left out.
    ASSERT_NE(Sprites::Get("Bad"), nullptr);
    // The entry stays in the catalogue, but its path is emptied.
    EXPECT_TRUE(Sprites::Get("Bad")->svg.empty());
    EXPECT_EQ(Sprites::Get("NoSize"), nullptr);
    EXPECT_GE(Log::CountContaining("d.json"), 1);

    const auto& set = Sprites::GetSet("Clients/ClientAtlas");
    // The unknown name "Gone" is left out and the rest keep their order.
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0]->name, "Cup");
    EXPECT_EQ(set[1]->name, "Panel");
    // An unknown set is empty rather than an error.
    EXPECT_TRUE(Sprites::GetSet("No/Such").empty());
}

TEST_F(Catalogues, SpriteRendererBoundsFollowPivotScaleAndFlip) {
    WriteFile("sprites/a.json", R"({"sprites": {"Sign": {"emoji": "🪧", "w": 200, "h": 100, "pivot": [0, 0]}}})");
    Sprites::Load(dir);
    auto* g = GameObject::Create("Sign");
    g->transform.localPosition = {1, 2, 0};
    g->transform.localScale = {2, 3, 1};
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = Sprites::Get("Sign");
    // 200 x 100 pixels are 2 x 1 units at 100 per unit, and the scale makes them 4 x 3. The pivot
    // is the lower-left corner, so the bounds start at the object's position.
    Rect b = r->WorldBounds();
    EXPECT_FLOAT_EQ(b.x, 1);
    EXPECT_FLOAT_EQ(b.y, 2);
    EXPECT_FLOAT_EQ(b.width, 4);
    EXPECT_FLOAT_EQ(b.height, 3);
    r->flipX = true;
    b = r->WorldBounds();
    // Flipping mirrors about the pivot, not the middle, so the box now runs from 1 - 4 = -3 to 1.
    EXPECT_FLOAT_EQ(b.x, -3);
    EXPECT_FLOAT_EQ(b.width, 4);
    r->drawMode = SpriteRenderer::DrawMode::Sliced;
    // When sliced, this size in units replaces the picture's own, and the scale still applies: 1 x
    // 2 and 1 x 3.
    r->size = {1, 1};
    r->flipX = false;
    b = r->WorldBounds();
    EXPECT_FLOAT_EQ(b.width, 2);
    EXPECT_FLOAT_EQ(b.height, 3);
}
