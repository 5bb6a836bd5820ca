/*
 * Checks when a SpriteAtlas makes its pictures and where it puts them. Find returns null while a
 * picture is still waiting and its region once it is made. BeginFrame opens a new frame's time
 * budget, and Flush finishes whatever is pending. The first two tests set syncBudgetMs to 0 to
 * force the waiting path, one with a worker and one without. The last asks for sixty pictures and
 * compares their places.
 */
#include "RenderFixture.h"
#include "engine/render/SpriteAtlas.h"

namespace {
// The atlas draws through a software renderer on a small in-memory surface, so these tests need no
// window.
class Atlases : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    void TearDown() override {
        // The renderer draws into the surface, so it has to go first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        RenderTest::TearDown();
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};
}  // namespace

TEST_F(Atlases, WorkerMakesWhatMissesTheFrameBudget) {
    WriteFile("art/red.svg", SolidSvg("#FF0000", 100, 100));
    WriteFile("art/big.svg", SolidSvg("#00FF00", 1200, 1200));
    Catalogue(R"({"sprites": {"Red": {"svg": "art/red.svg", "w": 100, "h": 100},
                              "Big": {"svg": "art/big.svg", "w": 1200, "h": 1200},
                              "Cup": {"emoji": "☕", "w": 64, "h": 64}}})");
    // At an output scale of 0.5 the 100 wide Red becomes 50 and the 1200 wide Big becomes 600.
    SpriteAtlas atlas(renderer, 0.5f, true);
    atlas.BeginFrame();
    // Small pictures are made at once within the budget; a big one goes to the worker.
    const SpriteAtlas::Region* red = atlas.Find(Sprites::Get("Red"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->rect.w, 50);  // made at the output scale
    EXPECT_EQ(atlas.Find(Sprites::Get("Big")), nullptr);
    // With no budget left even the small Cup has to wait, although Red, of similar size, was made
    // at once above.
    atlas.syncBudgetMs = 0;
    atlas.BeginFrame();
    EXPECT_EQ(atlas.Find(Sprites::Get("Cup")), nullptr);
    // Big was asked for in the first frame and Cup in the second; one Flush has to deliver both.
    atlas.Flush();
    const SpriteAtlas::Region* big = atlas.Find(Sprites::Get("Big"));
    const SpriteAtlas::Region* cup = atlas.Find(Sprites::Get("Cup"));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(big->rect.w, 600);
    EXPECT_TRUE(big->opaque);  // a texture of its own, every texel opaque
    EXPECT_FALSE(cup->opaque);
    EXPECT_EQ(atlas.pendingCount(), 0);
}

TEST_F(Atlases, WithoutAWorkerPicturesPastTheBudgetComeOnLaterFramesWhenSpread) {
    WriteFile("art/red.svg", SolidSvg("#FF0000", 100, 100));
    WriteFile("art/blue.svg", SolidSvg("#0000FF", 100, 100));
    Catalogue(R"({"sprites": {"Red": {"svg": "art/red.svg", "w": 100, "h": 100},
                              "Blue": {"svg": "art/blue.svg", "w": 100, "h": 100},
                              "Cup": {"emoji": "☕", "w": 64, "h": 64}}})");
    for (bool spread : {false, true}) {
        // A new atlas for each mode, so nothing made in the unspread pass is found in the spread
        // one.
        SpriteAtlas atlas(renderer, 1, false);
        atlas.spreadOverFrames = spread;
        atlas.syncBudgetMs = 0;
        atlas.BeginFrame();
        // Unspread (screenshots), every picture is made when it is first asked for.
        const bool now = atlas.Find(Sprites::Get("Red")) != nullptr;
        // These two calls matter for their order alone: when spread, the queue becomes Red, Blue,
        // Cup.
        atlas.Find(Sprites::Get("Blue"));
        atlas.Find(Sprites::Get("Cup"));
        EXPECT_EQ(now, !spread);
        EXPECT_EQ(atlas.pendingCount(), spread ? 3 : 0);
        if (!spread) continue;
        // At least one a frame however small the budget, in the order asked.
        atlas.BeginFrame();
        // BeginFrame itself made one picture, before any Find of this frame: 3 waiting became 2.
        EXPECT_EQ(atlas.pendingCount(), 2);
        EXPECT_NE(atlas.Find(Sprites::Get("Red")), nullptr);
        // Cup was asked for last, so it still waits behind Blue.
        EXPECT_EQ(atlas.Find(Sprites::Get("Cup")), nullptr);
        atlas.Flush();
        EXPECT_EQ(atlas.pendingCount(), 0);
        const SpriteAtlas::Region* blue = atlas.Find(Sprites::Get("Blue"));
        ASSERT_NE(blue, nullptr);
        EXPECT_EQ(blue->rect.w, 100);
        EXPECT_NE(atlas.Find(Sprites::Get("Cup")), nullptr);
    }
}

TEST_F(Atlases, ShelvesPackManyPicturesWithoutOverlap) {
    std::string json = R"({"sprites": {)";
    for (int i = 0; i < 60; ++i) {
        // Widths run from 40 to 239 and heights from 30 to 209, in a mixed but repeatable order:
        // picture 1 is 77 by 83, picture 6 is 62 by 168.
        int w = 40 + (i * 37) % 200, h = 30 + (i * 53) % 180;
        WriteFile("art/p" + std::to_string(i) + ".svg", SolidSvg("#336699", w, h));
        json += (i ? "," : "") + std::string("\"P") + std::to_string(i) + "\": {\"svg\": \"art/p" + std::to_string(i) +
                ".svg\", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
    }
    Catalogue(json + "}}");
    SpriteAtlas atlas(renderer, 1, false);
    std::vector<const SpriteAtlas::Region*> regions;
    for (int i = 0; i < 60; ++i) {
        const Sprite* s = Sprites::Get("P" + std::to_string(i));
        const SpriteAtlas::Region* r = atlas.Find(s);
        ASSERT_NE(r, nullptr) << i;
        EXPECT_EQ(r->rect.w, s->width);
        EXPECT_EQ(r->rect.h, s->height);
        EXPECT_LE(r->rect.x + r->rect.w, r->textureWidth);
        EXPECT_LE(r->rect.y + r->rect.h, r->textureHeight);
        // The pointers are kept while later pictures are added, so a region must stay where it is
        // as the atlas grows.
        regions.push_back(r);
    }
    for (size_t i = 0; i < regions.size(); ++i)
        for (size_t j = i + 1; j < regions.size(); ++j) {
            // Regions on different textures may have the same coordinates without sharing a texel.
            if (regions[i]->texture != regions[j]->texture) continue;
            SDL_Rect cut;
            // SDL reports no intersection for rectangles that merely touch, so neighbours may sit
            // edge to edge.
            EXPECT_FALSE(SDL_IntersectRect(&regions[i]->rect, &regions[j]->rect, &cut)) << i << " and " << j;
        }
}
