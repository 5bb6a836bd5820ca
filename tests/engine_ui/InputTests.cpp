/*
 * Drives synthetic touches through Input and checks which object takes each one. The tests build a
 * scene with the UiScene helpers, push pointer events, run frames, then compare listener counters
 * and the press target Input recorded. UI and world share one screen: 192 canvas pixels are one
 * world unit and kCentre is world (0, 0), so an area can lie directly under a button. Canvas
 * order, groups, masks and drags then decide whether a touch clicks, scrolls, is swallowed or
 * falls through to the world.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiScene.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {
class InputRouting : public UiScene {};

struct Presses {
    int count = 0;
    int releases = 0;
};
// The listeners keep a reference to p, so it must stay in place for as long as the area can fire.
void Count(TapArea* area, Presses& p) {
    area->onPress.AddForLifeOf(area, [&p] { ++p.count; });
    area->onRelease.AddForLifeOf(area, [&p] { ++p.releases; });
}
}  // namespace

TEST_F(InputRouting, UiAboveWorldAndWorldWhenNoUiIsHit) {
    Presses world;
    TapArea* area = MakeTapArea("Table", {0, 0});
    Count(area, world);
    Clicks clicks;
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(canvas->transform, "Start", kCentre, {200, 100}, clicks);

    EXPECT_EQ(Tap(kCentre), &button->gameObject);
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(world.count, 0);

    // With the button inactive the canvas itself takes nothing, so the same tap falls through to
    // the area.
    button->gameObject.SetActive(false);
    EXPECT_EQ(Tap(kCentre), &area->gameObject);
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(world.count, 1);
    EXPECT_EQ(world.releases, 1);

    // Beside the area nothing takes it.
    EXPECT_EQ(Tap({540 + 200, 960}), nullptr);
}

struct AreaSpec {
    int layer, order;
    bool enabled;
};
struct TopmostCase {
    const char* name;
    std::vector<AreaSpec> areas;
    int expected;  // index into areas, -1 for none
};

// Layer is compared first, then order, then creation order: {1, 0} beats {0, 9}, and of two areas
// at {0, 1} the later one wins. A disabled area does not compete, so {0, 1} wins over a disabled
// {0, 5}.
TEST_F(InputRouting, TopmostTapAreaByLayerThenOrderThenTreeOrder) {
    const TopmostCase cases[] = {
        {"higher layer beats higher order", {{1, 0, true}, {0, 9, true}}, 0},
        {"same layer, higher order", {{0, 3, true}, {0, 2, true}}, 0},
        {"same layer, higher order later", {{0, 2, true}, {0, 3, true}}, 1},
        {"full tie goes to the later one", {{0, 1, true}, {0, 1, true}}, 1},
        {"disabled topmost is skipped", {{0, 1, true}, {0, 5, false}}, 0},
        {"all disabled", {{0, 1, false}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TapArea*> areas;
        // Sized up front because Count stores references to the elements; growing the vector in
        // the loop could move them and leave the listeners dangling.
        std::vector<Presses> presses(c.areas.size());
        for (size_t i = 0; i < c.areas.size(); ++i) {
            // Neighbours sit 0.1 units, about 19 pixels, apart, so both still lie under the centre
            // tap.
            TapArea* a = MakeTapArea("Area", {0.1f * static_cast<float>(i), 0}, c.areas[i].layer, c.areas[i].order);
            a->SetEnabled(c.areas[i].enabled);
            Count(a, presses[i]);
            areas.push_back(a);
        }
        GameObject* hit = Tap(kCentre);
        // An expected index of -1 matches no i, so then no area may have seen a press.
        for (size_t i = 0; i < areas.size(); ++i)
            EXPECT_EQ(presses[i].count, static_cast<int>(i) == c.expected ? 1 : 0) << "area " << i;
        EXPECT_EQ(hit, c.expected < 0 ? nullptr : &areas[static_cast<size_t>(c.expected)]->gameObject);
        // Clears the scene, or this case's areas would compete for the next case's tap.
        Engine::Reset();
    }
}

TEST_F(InputRouting, SpriteRendererSetsTheAreasPlaceAndTheCameraTheWorldPoint) {
    Sprite cup;
    cup.width = 200;
    cup.height = 100;
    cup.pivot = {0.5f, 0};
    TapArea* plain = MakeTapArea("Plain", {0, 0.5f}, 0, 50);
    plain->size = {3, 3};
    TapArea* drawn = MakeTapArea("Cup", {0, 0}, 0, 0);
    auto* sr = drawn->gameObject.AddComponent<SpriteRenderer>();
    sr->sprite = &cup;
    sr->sortingLayerName = "UI";
    // The sprite's pixels become units at 100 to one, so 200x100 gives 2x1. Its pivot is at the
    // bottom middle, which puts the centre half a height above the object: offset 0.5.
    drawn->FitToSprite();
    EXPECT_EQ(drawn->size, (Vector2{2, 1}));
    EXPECT_EQ(drawn->offset, (Vector2{0, 0.5f}));
    // The renderer's "UI" layer replaces the area's own 0, which lets the cup beat plain's order
    // of 50.
    EXPECT_EQ(drawn->EffectiveLayer(), 1);

    EXPECT_EQ(Tap(kCentre + Vector2{0, 150}), &drawn->gameObject);  // world (0, 0.78): on the cup
    EXPECT_EQ(Tap(kCentre + Vector2{0, -50}), &plain->gameObject);  // below the cup's pivot

    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    // The same screen point now shows world x 5, beyond plain's half width of 1.5 too, so nothing
    // is hit until the cup moves there.
    cam->transform.localPosition = {5, 0, -10};
    EXPECT_EQ(Tap(kCentre + Vector2{0, 150}), nullptr);  // now world (5, 0.78)
    drawn->transform.localPosition = {5, 0, 0};
    EXPECT_EQ(Tap(kCentre + Vector2{0, 150}), &drawn->gameObject);
}

TEST_F(InputRouting, ImageWithoutHandlerSwallowsTheTouchUnlessNotARaycastTarget) {
    Presses world;
    Count(MakeTapArea("Floor", {0, 0}), world);
    Canvas* canvas = MakeCanvas("Canvas");
    Image* panel = MakeImage(canvas->transform, "Panel", kCentre, {400, 400});
    auto* label = panel->gameObject.AddComponent<Text>();  // text takes no touches by default
    label->text = "Closed";

    // Tap returns the press target, which is null when no handler took the press; lastPressGraphic
    // is what shows that the panel stopped it.
    EXPECT_EQ(Tap(kCentre), nullptr);
    EXPECT_EQ(Input::lastPressGraphic, &panel->gameObject);
    EXPECT_EQ(world.count, 0);

    panel->raycastTarget = false;
    Tap(kCentre);
    EXPECT_EQ(world.count, 1);
}

struct GroupCase {
    const char* name;
    bool blocksRaycasts, interactable, innerIgnoresParent;
    int clicks, worldPresses;
};

// The two flags act apart: blocksRaycasts decides whether the button takes the touch at all,
// interactable only whether a taken touch clicks. Not blocking therefore gives 0 clicks and 1
// world press, not interactable gives 0 and 0.
TEST_F(InputRouting, CanvasGroupsPassTouchesThroughAndStopClicks) {
    const GroupCase cases[] = {
        {"defaults", true, true, false, 1, 0},
        {"not blocking: the touch reaches the world", false, true, false, 0, 1},
        {"not interactable: taken but no click", true, false, false, 0, 0},
        {"inner group ignores the outer one", false, false, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Presses world;
        Count(MakeTapArea("Floor", {0, 0}), world);
        Canvas* canvas = MakeCanvas("Canvas");
        auto* outer = canvas->gameObject.AddComponent<CanvasGroup>();
        outer->blocksRaycasts = c.blocksRaycasts;
        outer->interactable = c.interactable;
        Clicks clicks;
        Button* button = MakeButton(canvas->transform, "Buy", kCentre, {200, 100}, clicks);
        if (c.innerIgnoresParent) button->gameObject.AddComponent<CanvasGroup>()->ignoreParentGroups = true;
        Tap(kCentre);
        EXPECT_EQ(clicks.count, c.clicks);
        EXPECT_EQ(world.count, c.worldPresses);
        Engine::Reset();
    }
}

// Popup is created first, so it wins by its sortingOrder of 10 and not by coming later. Close
// spans x 490 to 590, Play 390 to 690 and Shop 590 to 690: the centre tap compares canvases, the
// tap at x 640 compares siblings.
TEST_F(InputRouting, HigherCanvasAndLaterSiblingAreOnTop) {
    Canvas* top = MakeCanvas("Popup", 10);
    Canvas* below = MakeCanvas("Hud", 0);
    Clicks a, b, c;
    MakeButton(top->transform, "Close", kCentre, {100, 100}, a);
    MakeButton(below->transform, "Play", kCentre, {300, 300}, b);
    MakeButton(below->transform, "Shop", kCentre + Vector2{100, 0}, {100, 100}, c);

    Tap(kCentre);
    EXPECT_EQ(a.count, 1);
    Tap(kCentre + Vector2{100, 0});  // Shop sits after Play in the same canvas
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(b.count, 0);
    top->SetEnabled(false);
    Tap(kCentre);
    EXPECT_EQ(b.count, 1);
}

// Left spans x 300 to 500 and Right 520 to 720, so the release at 620 lands on a button that never
// saw the press, and neither clicks.
TEST_F(InputRouting, ClickNeedsTheReleaseOverTheSameButtonAndTintsWhilePressed) {
    Canvas* canvas = MakeCanvas("Canvas");
    Clicks left, right;
    Button* a = MakeButton(canvas->transform, "Left", {400, 960}, {200, 100}, left);
    MakeButton(canvas->transform, "Right", {620, 960}, {200, 100}, right);
    a->targetGraphic->color = Color(1, 0.5f, 0.2f, 0.8f);

    Press({400, 960});
    EXPECT_TRUE(Input::IsPointerDown());
    // The tint multiplies the button's own colour by 0.85, so green goes from 0.5 to 0.425, while
    // alpha stays at 0.8.
    EXPECT_FLOAT_EQ(a->targetGraphic->color.r, 0.85f);
    EXPECT_FLOAT_EQ(a->targetGraphic->color.g, 0.425f);
    EXPECT_FLOAT_EQ(a->targetGraphic->color.a, 0.8f);
    EXPECT_FLOAT_EQ(a->transform.localScale.x, 0.95f);
    MoveTo({610, 960});
    Release({620, 960});
    EXPECT_FALSE(Input::IsPointerDown());
    EXPECT_EQ(left.count, 0);
    EXPECT_EQ(right.count, 0);
    EXPECT_EQ(a->targetGraphic->color, Color(1, 0.5f, 0.2f, 0.8f));
    EXPECT_EQ(a->transform.localScale, Vector3::one());

    // Wandering off and back still clicks: only the release point counts.
    Press({400, 960});
    MoveTo({620, 960});
    MoveTo({410, 965});
    Release({410, 965});
    EXPECT_EQ(left.count, 1);
}

TEST_F(InputRouting, DragOnAButtonInsideAScrollViewScrollsAndDoesNotClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* view = MakeImage(canvas->transform, "Scroll", kCentre, {600, 400});
    view->gameObject.AddComponent<Mask>();
    auto* scroll = view->gameObject.AddComponent<ScrollRect>();
    // Without inertia the content stays where the finger left it, so its position can be compared
    // exactly.
    scroll->inertia = false;
    auto* content = GameObject::Create("Content", &view->transform);
    content->transform.size = {600, 1200};
    content->transform.pivot = {0.5f, 1};
    content->transform.localPosition = {0, 200, 0};  // top edge on the viewport's top edge
    scroll->content = &content->transform;
    Clicks clicks;
    Button* item = MakeButton(content->transform, "Item", kCentre + Vector2{0, -100}, {300, 80}, clicks);

    Vector2 start = kCentre + Vector2{0, -100};
    Press(start);
    MoveTo(start + Vector2{0, 5});  // under the threshold: still a tap
    MoveTo(start + Vector2{0, 60});
    MoveTo(start + Vector2{0, 120});
    EXPECT_EQ(item->transform.localScale, Vector3::one());  // the button let go when the drag began
    // The item has moved up 120 with the content, so the finger is still over it; the missing
    // click is due to the drag, not to a release elsewhere.
    Release(start + Vector2{0, 120});
    EXPECT_EQ(clicks.count, 0);
    // 200 + 120: the content makes up the finger's whole travel, including the 5 pixels before the
    // drag began.
    EXPECT_FLOAT_EQ(content->transform.localPosition.y, 320);

    // A small wobble stays a click.
    Vector2 now = item->transform.position().xy();
    Press(now);
    MoveTo(now + Vector2{4, 6});
    Release(now + Vector2{4, 6});
    EXPECT_EQ(clicks.count, 1);
    EXPECT_FLOAT_EQ(content->transform.localPosition.y, 320);
}

TEST_F(InputRouting, MasksClipTouches) {
    Presses world;
    // Centred under screen x 790, where the second tap lands.
    Count(MakeTapArea("Floor", {250 / 192.f, 0}), world);
    Canvas* canvas = MakeCanvas("Canvas");
    auto* clip = GameObject::Create("Window", &canvas->transform);
    clip->transform.size = {200, 200};
    clip->AddComponent<Mask>();
    Clicks clicks;
    // Wider than its window: the part outside it must not take touches.
    MakeButton(clip->transform, "Wide", kCentre, {600, 100}, clicks);

    // The window shows x 440 to 640 of a button spanning 240 to 840. This tap at 590 is inside it;
    // the next, at 790, is on the button but outside the window and must reach the floor.
    Tap(kCentre + Vector2{50, 0});
    EXPECT_EQ(clicks.count, 1);
    Tap(kCentre + Vector2{250, 0});
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(world.count, 1);

    Rect r;
    ASSERT_TRUE(Mask::ClipRectFor(*GameObject::Find("Canvas/Window/Wide"), r));
    EXPECT_FLOAT_EQ(r.x, 440);
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FALSE(Mask::ClipRectFor(*clip, r));  // a mask clips what is inside it, not itself
}

TEST_F(InputRouting, CountsEveryPressAndSurvivesTheTargetDyingMidTouch) {
    int any = 0;
    Connection onAnyPress = Input::onAnyPress.Add([&any] { ++any; });
    Canvas* canvas = MakeCanvas("Canvas");
    Clicks clicks;
    Button* button = MakeButton(canvas->transform, "Once", kCentre, {200, 100}, clicks);
    TapArea* area = MakeTapArea("Thing", {2, 2});

    // All three events go into one frame: both Downs count, though the second hits nothing, and
    // the first Down and Up still make a click.
    Input::PushPointer(PointerKind::Down, kCentre);
    Input::PushPointer(PointerKind::Up, kCentre);
    Input::PushPointer(PointerKind::Down, {10, 10});
    Step();
    EXPECT_EQ(Input::pressCountThisFrame, 2);
    EXPECT_EQ(any, 2);
    EXPECT_EQ(clicks.count, 1);
    Release({10, 10});
    EXPECT_EQ(Input::pressCountThisFrame, 0);

    Press(kCentre);
    Destroy(&button->gameObject);
    // A frame runs with the button destroyed before the release arrives, so the release must find
    // no target to click.
    Step();
    Release(kCentre);
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(Input::lastPressTarget, nullptr);
    EXPECT_EQ(Input::lastPressTargetPath, "Canvas/Once");  // the driver can still say what was hit

    Vector2 onArea = kCentre + Vector2{2 * 192, 2 * 192};
    Press(onArea);
    EXPECT_EQ(Input::lastPressTarget, &area->gameObject);
    Destroy(&area->gameObject);
    Step();
    Release(onArea);
    // Two presses in the first frame, then one on the button and one on the area.
    EXPECT_EQ(any, 4);
}
