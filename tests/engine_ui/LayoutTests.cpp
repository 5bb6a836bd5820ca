/*
 * Checks where the vertical, horizontal and grid layout groups put their children and how a fitted
 * group sizes itself. MakeGroup builds a canvas with one group and records its three sized
 * children in kids; a test then sets the group's fields and calls Step, which runs the layout.
 * Expected positions are pivots in the group's own space, with y pointing up, so later rows have
 * smaller y values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiScene.h"
#include "engine/ui/LayoutGroup.h"

namespace {
class Layouts : public UiScene {
protected:
    // Children of sizes (200,100), (300,50), (100,80) under a 500x600 group centred on its parent.
    template <class Group>
    Group* MakeGroup(bool hideMiddleOne = false) {
        Canvas* canvas = MakeCanvas("Canvas");
        auto* g = GameObject::Create("List", &canvas->transform);
        g->transform.size = {500, 600};
        const Vector2 sizes[] = {{200, 100}, {300, 50}, {100, 80}};
        for (Vector2 s : sizes) {
            auto* child = GameObject::Create("Row", &g->transform);
            child->transform.size = s;
            kids.push_back(&child->transform);
        }
        // An extra inactive child in the groups made here. It is not in kids, and it must not take
        // up a slot or add a spacing.
        GameObject::Create("Hidden", &g->transform)->SetActive(false);
        if (hideMiddleOne) kids[1]->gameObject.SetActive(false);
        return g->AddComponent<Group>();
    }
    std::vector<Transform*> kids;
};

// For "upper left", the first child's x is -250 + 10 + 100 = -140 and its y is 300 - 20 - 50 =
// 230.
struct LayoutCase {
    const char* name;
    TextAnchor alignment;
    Vector2 expected[3];  // child pivots (centres) in the group's space
};
}  // namespace

TEST_F(Layouts, VerticalPlacesChildrenTopDownWithSpacingAndPadding) {
    // Group rectangle: x -250..250, y -300..300. Padding left 10, right 30, top 20, bottom 40;
    // spacing 15. Content height 100 + 50 + 80 + 2 * 15 = 260 of an inner 540; inner width 460.
    const LayoutCase cases[] = {
        {"upper left", TextAnchor::UpperLeft, {{-140, 230}, {-90, 140}, {-190, 60}}},
        {"middle center", TextAnchor::MiddleCenter, {{-10, 90}, {-10, 0}, {-10, -80}}},
        {"lower right", TextAnchor::LowerRight, {{120, -50}, {70, -140}, {170, -220}}},
    };
    auto* group = MakeGroup<VerticalLayoutGroup>();
    group->spacing = 15;
    group->paddingLeft = 10;
    group->paddingRight = 30;
    group->paddingTop = 20;
    group->paddingBottom = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        group->childAlignment = c.alignment;
        // The alignment changed on the live group takes effect in this frame, so one group serves
        // all the cases.
        Step();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(kids[i]->localPosition.x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(kids[i]->localPosition.y, c.expected[i].y) << i;
        }
    }
}

TEST_F(Layouts, FitContentSkipsInactiveChildrenAndHonoursPivots) {
    auto* group = MakeGroup<VerticalLayoutGroup>(true);
    group->spacing = 10;
    group->paddingTop = 5;
    group->paddingBottom = 5;
    group->fitContent = true;
    group->transform.pivot = {0.5f, 1};  // grows downwards, as a scroll list does
    // Its recorded position is now its lower-left corner instead of its centre, so below x is the
    // group's left edge, -250, and y includes its full height of 80.
    kids[2]->pivot = {0, 0};
    Step();
    // The hidden middle child adds neither its 50 nor a second spacing of 10: the total is 200.
    EXPECT_FLOAT_EQ(group->transform.size.y, 5 + 100 + 10 + 80 + 5);
    EXPECT_FLOAT_EQ(kids[0]->localPosition.y, -5 - 50);
    EXPECT_FLOAT_EQ(kids[2]->localPosition.y, -5 - 100 - 10 - 80);
    EXPECT_FLOAT_EQ(kids[2]->localPosition.x, -250);
}

TEST_F(Layouts, HorizontalAndGrid) {
    auto* row = MakeGroup<HorizontalLayoutGroup>();
    row->spacing = 20;
    row->childAlignment = TextAnchor::MiddleCenter;
    Step();
    // Content width 200 + 300 + 100 + 40 = 640 in 500: centred, it overhangs 70 each side.
    EXPECT_FLOAT_EQ(kids[0]->localPosition.x, -320 + 100);
    EXPECT_FLOAT_EQ(kids[1]->localPosition.x, -320 + 220 + 150);
    EXPECT_FLOAT_EQ(kids[2]->localPosition.y, 0);
    Engine::Reset();
    // MakeGroup appends to kids, so without this the indices below would still reach the
    // transforms of the row that was just reset.
    kids.clear();

    auto* grid = MakeGroup<GridLayoutGroup>();
    grid->cellSize = {100, 60};
    grid->cellSpacing = {10, 5};
    // Two columns, so the third child wraps to a second row.
    grid->constraintCount = 2;
    grid->fitContent = true;
    Step();
    EXPECT_FLOAT_EQ(grid->transform.size.y, 60 + 5 + 60);
    // The grid overrides the child's own 300x50 with the cell size.
    EXPECT_EQ(kids[1]->size, (Vector2{100, 60}));
    EXPECT_FLOAT_EQ(kids[1]->localPosition.x, -250 + 110 + 50);
    EXPECT_FLOAT_EQ(kids[2]->localPosition.x, -250 + 50);
    // The fitted height is 125, so the top is at 62.5; one row and its gap take 65, and half a
    // cell is 30.
    EXPECT_FLOAT_EQ(kids[2]->localPosition.y, 62.5f - 65 - 30);
}

TEST_F(Layouts, NestedFittedGroupIsSizedBeforeItsParentPlacesIt) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* outer = GameObject::Create("Outer", &canvas->transform);
    outer->transform.size = {500, 1000};
    auto* first = GameObject::Create("Section", &outer->transform);
    auto* second = GameObject::Create("Footer", &outer->transform);
    second->transform.size = {100, 50};
    for (int i = 0; i < 4; ++i) GameObject::Create("Item", &first->transform)->transform.size = {100, 100};
    // The outer group is added first on purpose of the check: placing the footer before the inner
    // group has its height would use a stale size, and only one step is run.
    outer->AddComponent<VerticalLayoutGroup>();
    auto* inner = first->AddComponent<VerticalLayoutGroup>();
    inner->fitContent = true;
    Step();
    EXPECT_FLOAT_EQ(first->transform.size.y, 400);
    // The outer top is at 500, the section takes 400 and half the footer is 25, which leaves 75.
    EXPECT_FLOAT_EQ(second->transform.localPosition.y, 500 - 400 - 25);
}
