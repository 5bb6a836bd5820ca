/*
 * Checks what the renderer puts on screen and when the painter may skip work. Scenes writes a
 * small catalogue and a canvas; its helpers place UI elements in reference pixels and sprites in
 * world units, and tests sample the rendered shot at points worked out from those places. The last
 * three tests drive a FramePainter on their own SDL surface, because they need its return value,
 * its pixels or its timing over a run of frames. Where a test loops over cases in one scene, it
 * destroys the objects and runs an engine frame before the next case.
 */
#include <cstring>
#include <functional>
#include <limits>
#include <set>

#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/render/FramePainter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace {
// The slice borders of Frame match the 30-pixel border in its art. NoArt and Broken are the
// failing entries: no file is written for the first, and the second points at text that is not
// SVG.
constexpr const char* kCatalogue = R"({"sprites": {
  "Red":    {"svg": "art/red.svg",    "w": 100, "h": 100},
  "Blue":   {"svg": "art/blue.svg",   "w": 100, "h": 100},
  "Split":  {"svg": "art/split.svg",  "w": 100, "h": 100},
  "Frame":  {"svg": "art/frame.svg",  "w": 120, "h": 120, "slice": [30, 30, 30, 30]},
  "Waffle": {"emoji": "🧇", "w": 128, "h": 128},
  "NoArt":  {"svg": "art/missing.svg", "w": 64, "h": 64},
  "Broken": {"svg": "art/broken.svg", "w": 64, "h": 64}
}})";

class Scenes : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        WriteFile("art/red.svg", SolidSvg("#FF0000"));
        WriteFile("art/blue.svg", SolidSvg("#0000FF"));
        WriteFile("art/split.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                  "<rect width='50' height='100' fill='#FF0000'/><rect x='50' width='50' height='100' "
                  "fill='#0000FF'/></svg>");
        // A dark 30-pixel frame around a cream middle.
        WriteFile("art/frame.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'>"
                  "<rect width='120' height='120' fill='#603010'/><rect x='30' y='30' width='60' height='60' "
                  "fill='#FFF0C0'/></svg>");
        WriteFile("art/broken.svg", "this is { not an svg <at all");
        Catalogue(kCatalogue);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }

    // A UI element centred at `centre` (reference pixels, origin lower left).
    GameObject* Ui(const char* name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name, parent ? parent : &canvas->transform);
        g->transform.size = size;
        // The position is absolute even under a parent, so a nested element is given its own
        // screen centre, not an offset from the parent's.
        Vector3 world{centre.x, centre.y, 0};
        g->transform.SetPosition(world);
        return g;
    }
    Image* Flat(const char* name, Vector2 centre, Vector2 size, const char* hex, Transform* parent = nullptr) {
        Image* image = Ui(name, centre, size, parent)->AddComponent<Image>();
        image->color = Color::Hex(hex);
        return image;
    }
    SpriteRenderer* WorldSprite(const char* name, const char* sprite, Vector2 at) {
        GameObject* g = GameObject::Create(name);
        g->transform.localPosition = {at.x, at.y, 0};
        auto* r = g->AddComponent<SpriteRenderer>();
        // An unknown name gives a null sprite, which the renderer component must tolerate when
        // drawn.
        r->sprite = Sprites::Get(sprite);
        return r;
    }
    // World point to reference pixels for the default camera (5 units half height, at the origin).
    static Vector2 ScreenOf(Vector2 world) { return {540 + world.x * 192, 960 + world.y * 192}; }

    Canvas* canvas = nullptr;
};
}  // namespace

TEST_F(Scenes, SmallSceneDrawsEachPartWhereItBelongs) {
    WorldSprite("Waffle", "Waffle", {-2, 2});
    Flat("Panel", {540, 1200}, {400, 200}, "#3A7BD5");
    Image* slice = Ui("Slice", {540, 760}, {600, 300})->AddComponent<Image>();
    slice->sprite = Sprites::Get("Frame");
    slice->type = Image::Type::Sliced;
    Image* dial = Flat("Dial", {540, 310}, {300, 300}, "#20A040");
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->fillOrigin = 2;  // top
    dial->fillAmount = 0.25f;
    Text* label = Ui("Label", {540, 1660}, {500, 120})->AddComponent<Text>();
    label->text = "Tile Café";
    label->fontSize = 72;
    label->color = Color::Hex("#402010");

    // At 1080 x 1920 the scale in At is 1, so the sample points below are also output pixels.
    Render(1080, 1920);
    Keep("small_scene");

    // A coarse sweep, every seventh pixel each way, guards against a blank or nearly flat frame:
    // an empty one would give a single colour. Rows are stepped by the width, which needs a pitch
    // of exactly four bytes per pixel.
    std::set<Uint32> colours;
    for (int y = 0; y < shot->h; y += 7)
        for (int x = 0; x < shot->w; x += 7) colours.insert(static_cast<const Uint32*>(shot->pixels)[y * shot->w + x]);
    EXPECT_GT(colours.size(), 10u);

    EXPECT_TRUE(Near(At(540, 1200), Hex("#3A7BD5"))) << At(540, 1200);
    // These two points lie outside every element; the panel itself covers x 340 to 740 and y 1100
    // to 1300.
    EXPECT_TRUE(Near(At(900, 1500), Background())) << At(900, 1500);
    EXPECT_TRUE(Near(At(1000, 100), Background()));

    // Nine slices: the frame keeps its 30-pixel width however far the middle stretches.
    EXPECT_TRUE(Near(At(540, 760), Hex("#FFF0C0"))) << At(540, 760);
    // The box covers x 240 to 840 and y 610 to 910, so its middle starts at x = 270 and ends at y
    // = 880. Plain stretching of the 120-pixel art would make the side borders 150 wide and the
    // top one 75 high, and the points at x = 285 and y = 870 would then be brown instead of cream.
    EXPECT_TRUE(Near(At(255, 760), Hex("#603010"))) << At(255, 760);
    EXPECT_TRUE(Near(At(540, 900), Hex("#603010"))) << At(540, 900);
    EXPECT_TRUE(Near(At(285, 760), Hex("#FFF0C0"))) << At(285, 760);
    EXPECT_TRUE(Near(At(540, 870), Hex("#FFF0C0"))) << At(540, 870);
    // No seam where the slices meet: the whole middle row is the middle colour.
    for (int x = 275; x <= 805; ++x) ASSERT_TRUE(Near(At(static_cast<float>(x), 760), Hex("#FFF0C0"), 2)) << x;
    // Column 260 runs inside the left border and crosses the joints with the corner pieces at y =
    // 640 and y = 880.
    for (int y = 625; y <= 895; ++y) ASSERT_TRUE(Near(At(260, static_cast<float>(y)), Hex("#603010"), 2)) << y;

    // A quarter of a clockwise radial fill from the top is the upper-right quarter.
    EXPECT_TRUE(Near(At(615, 385), Hex("#20A040"))) << At(615, 385);
    // The samples sit 75 pixels from the dial's centre (540, 310) on both axes, one in each
    // quarter, well away from the edges of the fill.
    EXPECT_TRUE(Near(At(465, 385), Background())) << At(465, 385);
    EXPECT_TRUE(Near(At(615, 235), Background())) << At(615, 235);
    EXPECT_TRUE(Near(At(465, 235), Background()));

    // The emoji is drawn in colour around its place.
    Vector2 e = ScreenOf({-2, 2});
    // The grid has 21 x 21 = 441 points. The background's red exceeds its blue by 36, so asking
    // for a difference above 60 counts neither background nor grey, and a colourless glyph would
    // fail.
    int coloured = 0;
    for (float dy = -100; dy <= 100; dy += 10)
        for (float dx = -100; dx <= 100; dx += 10) {
            Rgba c = At(e.x + dx, e.y + dy);
            if (!Near(c, Background(), 20) && std::abs(c.r - c.b) > 60) ++coloured;
        }
    EXPECT_GT(coloured, 100);

    // The text is dark ink on part of its box, not all of it.
    int ink = 0, total = 0;
    // The grid takes 240 x 50 = 12000 samples inside the label's box, so the ink must cover more
    // than 400 and fewer than 6000 of them. The ink's red is 64 and the background's 246, which
    // leaves 120 as a clear divide even with smoothed edges.
    for (float y = 1610; y < 1710; y += 2)
        for (float x = 300; x < 780; x += 2) {
            ++total;
            if (At(x, y).r < 120) ++ink;
        }
    EXPECT_GT(ink, total / 30);
    EXPECT_LT(ink, total / 2);
}

struct SortCase {
    const char* redLayer;
    int redOrder;
    const char* blueLayer;
    int blueOrder;
    const char* top;
};
// The layer is compared first: UI at order 0 beats Default at order 9, and even at -4 it beats
// Default at 3. The order counts only within one layer.
constexpr SortCase kSortCases[] = {
    {"Default", 0, "Default", 1, "Blue"}, {"Default", 5, "Default", 1, "Red"},  {"UI", 0, "Default", 9, "Red"},
    {"Default", 3, "UI", -4, "Blue"},     {"Default", 0, "Default", 0, "Blue"},  // equal: later in the tree draws above
};

TEST_F(Scenes, SortingLayerThenOrderDecidesWhatIsOnTop) {
    for (const auto& c : kSortCases) {
        // Red must be created before Blue, since the row with equal keys expects the later object
        // on top.
        SpriteRenderer* red = WorldSprite("Red", "Red", {0, 0});
        SpriteRenderer* blue = WorldSprite("Blue", "Blue", {0, 0});
        red->sortingLayerName = c.redLayer;
        red->sortingOrder = c.redOrder;
        blue->sortingLayerName = c.blueLayer;
        blue->sortingOrder = c.blueOrder;
        Render();
        Rgba want = std::string(c.top) == "Red" ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
        EXPECT_TRUE(Near(At(540, 960), want)) << c.redLayer << c.redOrder << " vs " << c.blueLayer << c.blueOrder;
        GameObject::Destroy(&red->gameObject);
        GameObject::Destroy(&blue->gameObject);
        // The frame runs after the Destroy calls and before the next pair is built on the same
        // spot, where a leftover sprite could cover the sampled pixel.
        Engine::Frame(0.016f);
    }
}

struct TurnCase {
    // In degrees, counterclockwise: a turn of 90 carries the red left half to the bottom, so the
    // probe (0, -0.3) finds red.
    float rotation;
    bool flipX;
    Vector2 probe;       // world offset from the sprite centre
    const char* expect;  // "red", "blue", "bg"
};
// The point (0.45, 0.45) is 0.64 units from the centre, beyond the side that a 45 degree turn
// brings round to face it, so background shows there.
constexpr TurnCase kTurnCases[] = {
    {0, false, {-0.3f, 0}, "red"},  {0, false, {0.3f, 0}, "blue"},     {0, true, {-0.3f, 0}, "blue"},
    {0, true, {0.3f, 0}, "red"},    {180, false, {-0.3f, 0}, "blue"},  {90, false, {0, -0.3f}, "red"},
    {90, false, {0, 0.3f}, "blue"}, {45, false, {0.45f, 0.45f}, "bg"}, {45, false, {-0.2f, -0.2f}, "red"},
};

TEST_F(Scenes, SpritesTurnAndMirrorAboutTheirOrigin) {
    for (const auto& c : kTurnCases) {
        // Placed away from the world origin, so that turning or mirroring about the wrong point
        // would carry the sprite off the probes.
        SpriteRenderer* r = WorldSprite("Split", "Split", {1, 1});
        r->transform.localEulerAngles = {0, 0, c.rotation};
        r->flipX = c.flipX;
        Render(1080, 1920);
        Rgba want = std::string(c.expect) == "red"    ? Rgba{255, 0, 0, 255}
                    : std::string(c.expect) == "blue" ? Rgba{0, 0, 255, 255}
                                                      : Background();
        // The probe (-0.3, 0) becomes world (0.7, 1), which is reference pixel (674.4, 1152).
        Vector2 p = ScreenOf({1 + c.probe.x, 1 + c.probe.y});
        EXPECT_TRUE(Near(At(p.x, p.y), want, 12)) << "rotation " << c.rotation << " flip " << c.flipX << " probe "
                                                  << c.probe.x << "," << c.probe.y << " got " << At(p.x, p.y);
        GameObject::Destroy(&r->gameObject);
        Engine::Frame(0.016f);
    }
}

TEST_F(Scenes, MaskClipsItsChildrenToItsRectangle) {
    for (bool maskOn : {true, false}) {
        // The window covers x 440 to 640 and its child x 240 to 840. The sample at 630 is just
        // inside both; the one at 690 is on the child only, so it shows whether clipping took
        // place. The pass with the mask disabled proves that the child really reaches that far.
        Image* window = Flat("Window", {540, 960}, {200, 200}, "#FFFFFF");
        Mask* mask = window->gameObject.AddComponent<Mask>();
        mask->SetEnabled(maskOn);
        Flat("Big", {540, 960}, {600, 600}, "#FF0000", &window->transform);
        Render();
        EXPECT_TRUE(Near(At(540, 960), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(At(540 + 90, 960 + 90), {255, 0, 0, 255}));
        Rgba outside = At(540 + 150, 960);
        EXPECT_TRUE(Near(outside, maskOn ? Background() : Rgba{255, 0, 0, 255})) << "mask " << maskOn << " " << outside;
        GameObject::Destroy(&window->gameObject);
        Engine::Frame(0.016f);
    }
}

TEST_F(Scenes, FadeGroupsMultiplyDownTheTree) {
    struct Case {
        float outer, inner;
    };
    for (Case c : {Case{1, 1}, Case{0, 1}, Case{0.5f, 1}, Case{0.5f, 0.5f}}) {
        GameObject* outer = Ui("Outer", {540, 960}, {400, 400});
        outer->AddComponent<CanvasGroup>()->alpha = c.outer;
        GameObject* inner = Ui("Inner", {540, 960}, {400, 400}, &outer->transform);
        inner->AddComponent<CanvasGroup>()->alpha = c.inner;
        Flat("Panel", {540, 960}, {300, 300}, "#000000", &inner->transform);
        Render();
        // Black at opacity a leaves 1 - a of the background. With 0.5 and 0.5, a is 0.25 and the
        // red channel goes from 246 to 184; if only the nearer group counted it would be 123. The
        // tolerance of 4 leaves room for truncation here and rounding in the blend.
        float a = c.outer * c.inner;
        Rgba bg = Background();
        Rgba want{static_cast<int>(bg.r * (1 - a)), static_cast<int>(bg.g * (1 - a)), static_cast<int>(bg.b * (1 - a)),
                  255};
        EXPECT_TRUE(Near(At(540, 960), want, 4)) << c.outer << " x " << c.inner << " got " << At(540, 960);
        GameObject::Destroy(outer);
        Engine::Frame(0.016f);
    }
}

TEST_F(Scenes, InactiveObjectsAndDisabledComponentsDrawNothing) {
    Image* hidden = Flat("Hidden", {300, 960}, {100, 100}, "#FF0000");
    hidden->gameObject.SetActive(false);
    Image* off = Flat("Off", {800, 960}, {100, 100}, "#FF0000");
    off->SetEnabled(false);
    // The parent has nothing to draw. Its child stays active in itself, so only the parent's state
    // can hide it.
    GameObject* parent = Ui("Parent", {540, 500}, {10, 10});
    Flat("UnderInactive", {540, 500}, {100, 100}, "#FF0000", &parent->transform);
    parent->SetActive(false);
    SpriteRenderer* s = WorldSprite("Red", "Red", {0, 2});
    s->SetEnabled(false);
    Render();
    for (Vector2 p : {Vector2{300, 960}, Vector2{800, 960}, Vector2{540, 500}, ScreenOf({0, 2})})
        EXPECT_TRUE(Near(At(p.x, p.y), Background())) << p.x << "," << p.y;
}

TEST_F(Scenes, MissingSpriteLogsOnceAndDrawsNothing) {
    // Two lookups of the same unknown name must share one log line.
    SpriteRenderer* a = WorldSprite("A", "DoesNotExist", {0, 0});
    SpriteRenderer* b = WorldSprite("B", "DoesNotExist", {1, 0});
    EXPECT_EQ(a->sprite, nullptr);
    EXPECT_EQ(b->sprite, nullptr);
    EXPECT_EQ(Log::CountContaining("DoesNotExist"), 1);
    // A catalogue entry whose art file is gone draws nothing either, not even its colour.
    Image* image = Flat("NoArt", {540, 400}, {200, 200}, "#FF0000");
    // Without a sprite an Image paints its plain colour, which is what Flat relies on. Here the
    // sprite is set but its art cannot be loaded, and the red must not appear in its place.
    image->sprite = Sprites::Get("NoArt");
    // Two renders, because a failed load that was retried and logged in each frame would be
    // counted twice.
    Render();
    Render();
    EXPECT_TRUE(Near(At(540, 960), Background()));
    EXPECT_TRUE(Near(At(540, 400), Background()));
    EXPECT_EQ(Log::CountContaining("missing.svg"), 1);
}

TEST_F(Scenes, MalformedSvgLeavesAnEmptySpriteAndLogs) {
    Image* image = Flat("Broken", {540, 960}, {200, 200}, "#FF0000");
    image->sprite = Sprites::Get("Broken");
    // Stops the test here on null, since the next line dereferences the sprite.
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->width, 64);  // the metadata is still there
    Render();
    Render();
    EXPECT_TRUE(Near(At(540, 960), Background()));
    EXPECT_EQ(Log::CountContaining("malformed SVG"), 1);
}

TEST_F(Scenes, RadialFillFollowsOriginAndDirection) {
    struct Case {
        int origin;
        float amount;
        bool clockwise;
        std::vector<Vector2> filled, empty;  // unit-square points
    };
    // Origins 0, 1, 2 and 3 are bottom, right, top and left, with y upwards. From the bottom, a
    // clockwise quarter fills the lower left and a counterclockwise one the lower right. The 0.05
    // case sweeps 18 degrees from the top: (0.55, 0.95) is about 6 degrees round and filled,
    // (0.95, 0.55) about 84 and empty.
    const Case cases[] = {
        {0, 0.25f, true, {{0.25f, 0.25f}}, {{0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}},
        {0, 0.25f, false, {{0.75f, 0.25f}}, {{0.25f, 0.25f}, {0.75f, 0.75f}}},
        {1, 0.25f, false, {{0.75f, 0.75f}}, {{0.75f, 0.25f}, {0.25f, 0.75f}}},
        {3, 0.5f, true, {{0.25f, 0.75f}, {0.75f, 0.75f}}, {{0.25f, 0.25f}, {0.75f, 0.25f}}},
        {2, 0.75f, true, {{0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}, {{0.25f, 0.75f}}},
        {2, 0.05f, true, {{0.55f, 0.95f}}, {{0.45f, 0.95f}, {0.95f, 0.55f}}},
    };
    // Even-odd test: a ray runs right from p and each edge it crosses flips the answer. For (0.25,
    // 0.25) in the full unit square only the side x = 1 is crossed, so the point is inside.
    // Comparing both ends with > counts a shared corner once and skips level edges, so the
    // division is never by zero. An empty polygon gives false.
    auto inside = [](const std::vector<Vector2>& poly, Vector2 p) {
        bool in = false;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
                p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
                in = !in;
        }
        return in;
    };
    for (const auto& c : cases) {
        auto poly = FramePainter::RadialFillPolygon(c.origin, c.amount, c.clockwise);
        for (auto p : c.filled)
            EXPECT_TRUE(inside(poly, p)) << c.origin << " " << c.amount << " at " << p.x << "," << p.y;
        for (auto p : c.empty)
            EXPECT_FALSE(inside(poly, p)) << c.origin << " " << c.amount << " at " << p.x << "," << p.y;
    }
}

TEST_F(Scenes, TextStaysInsideItsBoxAndFollowsAlignment) {
    struct Case {
        TextAnchor anchor;
        bool leftHalf, rightHalf;
    };
    for (Case c : {Case{TextAnchor::MiddleLeft, true, false}, Case{TextAnchor::MiddleRight, false, true}}) {
        // The box covers x 140 to 940 with its middle at 540, so short text held to one side
        // leaves the other half free of ink. The strips beyond the box must stay empty for both
        // alignments.
        Text* t = Ui("T", {540, 960}, {800, 200})->AddComponent<Text>();
        t->text = "Hi";
        t->alignment = c.anchor;
        t->fontSize = 80;
        t->color = Color::black();
        Render();
        auto inkIn = [&](float x0, float x1) {
            int n = 0;
            for (float y = 870; y < 1050; y += 2)
                for (float x = x0; x < x1; x += 2) n += At(x, y).r < 100;
            return n;
        };
        EXPECT_EQ(inkIn(140, 540) > 0, c.leftHalf);
        EXPECT_EQ(inkIn(540, 940) > 0, c.rightHalf);
        EXPECT_EQ(inkIn(0, 140) + inkIn(940, 1080), 0);
        GameObject::Destroy(&t->gameObject);
        Engine::Frame(0.016f);
    }
}

// A screen at rest is not drawn again, but any change to what it shows is.
TEST_F(Scenes, PainterSkipsOnlyFramesThatRepeatTheLastOneDrawn) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // The inner block ends the painter's life before the SDL renderer it was given is
        // destroyed.
        FramePainter painter(sdl, 270, 480, false);
        Image* panel = Flat("Panel", {540, 1200}, {400, 200}, "#3A7BD5");
        SpriteRenderer* waffle = WorldSprite("Waffle", "Red", {-2, 2});
        Text* label = Ui("Label", {540, 600}, {500, 120})->AddComponent<Text>();
        label->text = "12";
        label->fontSize = 72;
        // Paint returns whether it drew. The first call has no earlier frame to match, so it must
        // draw; the second finds nothing changed.
        EXPECT_TRUE(painter.Paint(true));
        EXPECT_FALSE(painter.Paint(true));

        struct Change {
            const char* what;
            std::function<void()> apply;
        };
        // The changes pile up on one scene, so hiding the panel comes last, after the edits that
        // need it visible. The new text has the same length and the new sprite the same size, so
        // comparing sizes alone would miss them.
        const Change changes[] = {
            {"colour", [&] { panel->color = Color::Hex("#FF0000"); }},
            {"position", [&] { panel->transform.localPosition.x += 3; }},
            {"text", [&] { label->text = "13"; }},
            {"text colour", [&] { label->color = Color::Hex("#20A040"); }},
            {"fill",
             [&] {
                 panel->type = Image::Type::Filled;
                 panel->fillAmount = 0.5f;
             }},
            {"sprite", [&] { waffle->sprite = Sprites::Get("Blue"); }},
            {"world move", [&] { waffle->transform.localPosition.y -= 0.1f; }},
            {"hidden", [&] { panel->gameObject.SetActive(false); }},
        };
        for (const auto& change : changes) {
            change.apply();
            EXPECT_TRUE(painter.Paint(true)) << change.what;
            // The second call shows that the change was taken into the remembered frame and is not
            // drawn again.
            EXPECT_FALSE(painter.Paint(true)) << change.what;
        }
        EXPECT_TRUE(painter.Paint(false));  // a full paint always draws
    }
    // The renderer goes before the surface it draws into.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// Drawing only the changed rectangle leaves the same pixels as drawing the whole frame.
TEST_F(Scenes, PartialRedrawLeavesTheSamePixelsAsAWholeFrame) {
    auto makeSurface = [] { return SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888); };
    SDL_Surface* partialOut = makeSurface();
    SDL_Surface* wholeOut = makeSurface();
    SDL_Renderer* partialSdl = SDL_CreateSoftwareRenderer(partialOut);
    SDL_Renderer* wholeSdl = SDL_CreateSoftwareRenderer(wholeOut);
    ASSERT_TRUE(partialSdl && wholeSdl);
    {
        // Both painters read the same scene, so their surfaces can differ only through the way
        // they were drawn.
        FramePainter partial(partialSdl, 270, 480, false), whole(wholeSdl, 270, 480, false);
        partial.SetPartialRedraw(true);
        Image* back = Flat("Back", {540, 960}, {1000, 1800}, "#F0E0C0");
        // The panel lies over another element, so moving or hiding it must bring back what is
        // underneath, not just the clear colour.
        Image* panel = Flat("Panel", {300, 1200}, {200, 200}, "#3A7BD5", &back->transform);
        Image* dial = Flat("Dial", {700, 400}, {300, 300}, "#20A040");
        dial->type = Image::Type::Filled;
        dial->fillMethod = Image::FillMethod::Radial360;
        dial->fillAmount = 0.25f;
        SpriteRenderer* sprite = WorldSprite("Sprite", "Split", {-1, 1});
        Text* label = Ui("Label", {540, 1700}, {500, 120})->AddComponent<Text>();
        label->text = "9:00 am";
        label->fontSize = 64;
        label->color = Color::Hex("#402010");

        // The empty first step compares the opening frames. Later steps build on the surface left
        // by the one before, so an area that was not refreshed stays visible as a difference.
        const std::function<void()> steps[] = {
            [] {},
            [&] { panel->transform.localPosition.x += 40; },
            [&] { dial->fillAmount = 0.6f; },
            [&] { label->text = "9:10 am"; },
            [&] { sprite->transform.localEulerAngles.z = 30; },
            [&] { panel->color = Color::Hex("#E04040"); },
            [&] { panel->gameObject.SetActive(false); },
        };
        for (size_t i = 0; i < std::size(steps); ++i) {
            steps[i]();
            partial.Paint(true);
            whole.Paint(false);
            // The comparison is exact, byte for byte. It asserts so that the run stops at the
            // first step that differs, as later frames would inherit the stale pixels.
            ASSERT_EQ(std::memcmp(partialOut->pixels, wholeOut->pixels,
                                  static_cast<size_t>(wholeOut->pitch) * wholeOut->h),
                      0)
                << "step " << i;
        }
    }
    SDL_DestroyRenderer(partialSdl);
    SDL_DestroyRenderer(wholeSdl);
    SDL_FreeSurface(partialOut);
    SDL_FreeSurface(wholeOut);
}

// The frame loop's pace: a panel creeping a pixel at a time tells how long each pixel took, a jump
// tells a short time, a colour change 0 (draw at the full rate), a repeat that nothing moved.
TEST_F(Scenes, PixelIntervalTellsHowLongTheCreepingDrawingsTookForAPixel) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out);
    ASSERT_TRUE(sdl);
    {
        FramePainter painter(sdl, 270, 480, false);
        painter.SetPartialRedraw(true);
        Image* back = Flat("Back", {540, 960}, {1000, 1800}, "#F0E0C0");
        Image* panel = Flat("Panel", {300, 1200}, {200, 200}, "#3A7BD5", &back->transform);
        Image* veil = Flat("Veil", {700, 400}, {300, 300}, "#20A040");
        // Four reference pixels are one output pixel at 270 x 480.
        struct Step {
            const char* what;
            // Clock time of the frame, counted from the first paint, not the gap since the
            // previous step.
            double atMs;
            std::function<void()> change;
            double interval;
        };
        // Infinity stands for a frame in which nothing moved by a pixel.
        const double kAny = std::numeric_limits<double>::infinity();
        // Time is counted from an edge's last move, not from the last frame. The pixel at 200 ms
        // gives 100, although a frame was painted at 116. The extra 16 of height is 4 output
        // pixels, 2 at each end, on edges still since 0, hence 300 / 2. The jump of 40 is 10
        // pixels on edges that last moved at 200, hence 116 / 10.
        const Step steps[] = {
            {"a pixel right, a tenth of a second after the first frame", 100,
             [&] { panel->transform.localPosition.x += 4; }, 100},
            {"nothing", 116, [] {}, kAny},
            {"another pixel a tenth later", 200, [&] { panel->transform.localPosition.x += 4; }, 100},
            {"half a pixel: no pixel moves", 216, [&] { panel->transform.localPosition.x += 1; }, kAny},
            {"two pixels taller each way, edges that had not moved", 300, [&] { panel->transform.size.y += 16; },
             300 / 2.0},
            {"ten pixels right in a frame", 316, [&] { panel->transform.localPosition.x += 40; }, 116 / 10.0},
            {"another colour", 400, [&] { veil->color = Color::Hex("#E04040"); }, 0},
            {"gone", 416, [&] { veil->gameObject.SetActive(false); }, 0},
        };
        // The clock must be zero before the first paint, as the early intervals are measured from
        // it.
        Time::realtimeSinceStartup = 0;
        painter.Paint(true);
        for (const Step& step : steps) {
            step.change();
            Time::realtimeSinceStartup = step.atMs / 1000;
            painter.Paint(true);
            // Infinity minus infinity is not a number, so the infinite case is tested for equality
            // instead of nearness.
            if (step.interval == kAny) EXPECT_EQ(painter.pixelIntervalMs(), kAny) << step.what;
            else EXPECT_NEAR(painter.pixelIntervalMs(), step.interval, 0.5) << step.what;
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(out);
}
