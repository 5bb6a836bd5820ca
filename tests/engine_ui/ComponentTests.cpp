/*
 * Checks UI components on small object trees: how fade groups combine, which rectangle a canvas
 * takes, which points a tap area contains and what Inspect writes as JSON. The first and third go
 * through tables and rebuild the objects for each row, with a reset in between. The tests set
 * fields directly and ask the component, mostly without stepping a frame; destruction is the
 * exception, as a reference has to be seen going null.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {
class Components : public UiScene {};

struct GroupChainCase {
    const char* name;
    bool innerIgnoresParent;
    bool outerEnabled;
    // The product of the groups alone; the icon's own alpha comes on top of it.
    float alpha;
    bool interactable;
};
}  // namespace

TEST_F(Components, FadeGroupsMultiplyDownTheTree) {
    const GroupChainCase cases[] = {
        {"both groups", false, true, 0.5f * 0.4f, false},
        {"inner ignores the outer", true, true, 0.4f, true},
        {"outer disabled", false, false, 0.4f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeCanvas("Canvas");
        auto* outer = canvas->gameObject.AddComponent<CanvasGroup>();
        outer->alpha = 0.5f;
        // Only the outer group forbids interaction, so the flag read at the icon tells whether the
        // outer group reaches it at all.
        outer->interactable = false;
        outer->SetEnabled(c.outerEnabled);
        auto* panel = GameObject::Create("Panel", &canvas->transform);
        auto* inner = panel->AddComponent<CanvasGroup>();
        inner->alpha = 0.4f;
        inner->ignoreParentGroups = c.innerIgnoresParent;
        Image* icon = MakeImage(panel->transform, "Icon", kCentre, {10, 10});
        icon->color.a = 0.5f;
        EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(icon->gameObject), c.alpha);
        // With both groups this is 0.5 * 0.4 = 0.2 from the tree, times the icon's own 0.5, which
        // makes 0.1.
        EXPECT_FLOAT_EQ(icon->EffectiveAlpha(), 0.5f * c.alpha);
        EXPECT_EQ(CanvasGroup::InteractableAt(icon->gameObject), c.interactable);
        Engine::Reset();
    }
}

TEST_F(Components, RootCanvasCoversTheReferenceScreenAndNestedOnesKeepTheirRect) {
    Canvas* root = MakeCanvas("Canvas");
    EXPECT_EQ(root->transform.size, (Vector2{1080, 1920}));
    EXPECT_EQ(root->transform.localPosition, (Vector3{540, 960, 0}));
    auto* child = GameObject::Create("Popup", &root->transform);
    child->transform.size = {300, 200};
    // Added after the size was set, so a canvas that resized itself to the screen in spite of its
    // parent canvas would overwrite 300 by 200.
    child->AddComponent<Canvas>();
    EXPECT_EQ(child->transform.size, (Vector2{300, 200}));
    Vector2 corners[4];
    // The root sits at half its size, which puts corner 0 at the origin and the opposite corner 2
    // at the full screen size.
    root->transform.GetWorldCorners(corners);
    EXPECT_EQ(corners[0], (Vector2{0, 0}));
    EXPECT_EQ(corners[2], (Vector2{1080, 1920}));
}

struct ContainsCase {
    TapArea::Shape shape;
    Vector2 point;
    bool inside;
};

TEST_F(Components, TapAreaContainsInTheObjectsFrame) {
    // Centred at (2, 1), scaled twice as wide, turned 90 degrees: the 1x0.5 box covers world
    // x 1.75..2.25, y 0..2 (its long side now runs along y); the circle is an ellipse, x 1.5..2.5.
    const ContainsCase cases[] = {
        {TapArea::Shape::Box, {2, 1}, true},        {TapArea::Shape::Box, {2.2f, 1.9f}, true},
        {TapArea::Shape::Box, {2.3f, 1}, false},    {TapArea::Shape::Box, {2, 2.1f}, false},
        {TapArea::Shape::Circle, {2, 1.9f}, true},  {TapArea::Shape::Circle, {2.4f, 1}, true},
        {TapArea::Shape::Circle, {2.6f, 1}, false}, {TapArea::Shape::Circle, {2.4f, 1.8f}, false},
    };
    for (const auto& c : cases) {
        auto* g = GameObject::Create("Area");
        g->transform.localPosition = {2, 1, 0};
        g->transform.localScale = {2, 1, 1};
        g->transform.localEulerAngles = {0, 0, 90};
        auto* area = g->AddComponent<TapArea>();
        area->shape = c.shape;
        area->size = {1, 0.5f};
        area->radius = 0.5f;
        EXPECT_EQ(area->Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
        // With a zero scale there is no way back into the object's frame, so even the centre,
        // inside a moment ago, must be refused.
        g->transform.localScale = {0, 1, 1};
        EXPECT_FALSE(area->Contains({2, 1}));  // squashed flat: nothing to touch
        Engine::Reset();
    }
}

TEST_F(Components, InspectReportsFieldsForTheDriver) {
    Canvas* canvas = MakeCanvas("Canvas");
    Clicks clicks;
    Button* button = MakeButton(canvas->transform, "Play", kCentre, {200, 100}, clicks);
    button->interactable = false;
    auto* image = button->GetComponent<Image>();
    // Halves and quarters are exact in binary, so the floats equal the JSON numbers below without
    // a tolerance.
    image->color = Color(1, 0.5f, 0.25f, 1);
    image->type = Image::Type::Filled;
    image->fillAmount = 0.25f;
    auto* label = GameObject::Create("Label", &button->transform)->AddComponent<Text>();
    label->text = "Play";
    label->alignment = TextAnchor::UpperRight;
    auto* group = canvas->gameObject.AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    TapArea* area = MakeTapArea("Table", {0, 0});
    area->SetEnabled(false);
    auto* slider = MakeImage(canvas->transform, "Volume", kCentre, {100, 10})->gameObject.AddComponent<Slider>();
    // Points at the Play button's image, so destroying the button later removes what the slider
    // refers to while the slider itself lives on.
    slider->fillImage = image;

    nlohmann::json b, i, t, g, a, s;
    button->Inspect(b);
    image->Inspect(i);
    label->Inspect(t);
    group->Inspect(g);
    area->Inspect(a);
    slider->Inspect(s);
    EXPECT_EQ(b["interactable"], false);
    // References are written as the path of the object they point to, and as null when unset, like
    // the sprite and the handle below.
    EXPECT_EQ(b["targetGraphic"], "Canvas/Play");
    EXPECT_EQ(b["enabled"], true);
    EXPECT_EQ(i["color"], nlohmann::json::array({1.0, 0.5, 0.25, 1.0}));
    EXPECT_EQ(i["fillAmount"], 0.25);
    EXPECT_EQ(i["type"], "Filled");
    EXPECT_EQ(i["sprite"], nullptr);
    EXPECT_EQ(t["text"], "Play");
    EXPECT_EQ(t["alignment"], "UpperRight");
    // Never set in this test, so this pins the default size.
    EXPECT_EQ(t["fontSize"], 48);
    EXPECT_EQ(g["alpha"], 0.5);
    EXPECT_EQ(a["enabled"], false);
    EXPECT_EQ(a["shape"], "Box");
    EXPECT_EQ(s["fillImage"], "Canvas/Play");
    EXPECT_EQ(s["handleRect"], nullptr);

    // A reference to an object that is gone reads null rather than a stale path.
    Destroy(&button->gameObject);
    Step();
    // Emptied first, so that the path written by the earlier Inspect cannot linger in the object.
    s.clear();
    slider->Inspect(s);
    EXPECT_EQ(s["fillImage"], nullptr);
}
