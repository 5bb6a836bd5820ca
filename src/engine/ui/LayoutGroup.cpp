/*
 * Sizes and places the children of row, column and grid groups. Each group enters a shared list in
 * Awake and leaves it in OnDestroy, and LayoutAll runs Layout on the active ones, deepest first.
 * The three Layout methods take the same path: collect the children, measure the block they form,
 * fit this rectangle to it if asked, and only then read the rectangle and place the children from
 * its upper left.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UiInspect.h"

namespace {
// A static inside a function is built on first use, so the list exists whenever the first group
// wakes.
std::vector<Ref<LayoutGroup>>& Live() {
    static std::vector<Ref<LayoutGroup>> groups;
    return groups;
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Share of the free space left of / above the children: 0, a half, or all of it.
float HorizontalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft: return 0;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: return 0.5f;
        default: return 1;
    }
}
float VerticalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight: return 0;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight: return 0.5f;
        default: return 1;
    }
}

// Children left out here take up neither room nor a gap, so the others close up.
std::vector<Transform*> LaidOutChildren(const Transform& t) {
    std::vector<Transform*> out;
    for (auto& c : t.children())
        if (c->activeSelf() && !c->IsDestroying()) out.push_back(&c->transform);
    return out;
}

// `left` and `top` are the child's upper left corner with y pointing up, while localPosition is
// its pivot. A 200 by 100 child with its pivot at (0.5, 0.5), placed at (0, 0), gets the position
// (100, -50).
void Place(Transform& child, float left, float top) {
    child.localPosition.x = left + child.pivot.x * child.size.x;
    child.localPosition.y = top - child.size.y + child.pivot.y * child.size.y;
}

void InspectCommon(const LayoutGroup& g, nlohmann::json& out) {
    out["enabled"] = g.enabled();
    out["spacing"] = g.spacing;
    out["paddingLeft"] = g.paddingLeft;
    out["paddingRight"] = g.paddingRight;
    out["paddingTop"] = g.paddingTop;
    out["paddingBottom"] = g.paddingBottom;
    out["childAlignment"] = ToString(g.childAlignment);
    out["fitContent"] = g.fitContent;
}
}  // namespace

void LayoutGroup::Awake() { Live().emplace_back(this); }

void LayoutGroup::OnDestroy() {
    auto& live = Live();
    // Entries whose group is already gone are swept out along with this one.
    auto goneOrThis = [this](const Ref<LayoutGroup>& g) { return !g || g.get() == this; };
    live.erase(std::remove_if(live.begin(), live.end(), goneOrThis), live.end());
}

void LayoutGroup::LayoutAll() {
    auto& live = Live();
    // Must come before the loop below, which calls through each Ref without testing it.
    live.erase(std::remove_if(live.begin(), live.end(), [](const Ref<LayoutGroup>& g) { return !g; }), live.end());
    std::vector<std::pair<int, LayoutGroup*>> due;
    for (auto& g : live)
        if (g->isActiveAndEnabled() && !g->IsDestroying()) due.emplace_back(Depth(g->transform), g.get());
    // Inner groups first, so that a fitted inner group has its size when the outer one places it.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [depth, g] : due) g->Layout();
}

void VerticalLayoutGroup::Layout() {
    std::vector<Transform*> kids = LaidOutChildren(transform);
    float contentHeight = 0;
    for (Transform* k : kids) contentHeight += k->size.y;
    // Gaps lie only between children: three of height 100 with spacing 10 make 320. The test for
    // empty keeps size() - 1 from wrapping around.
    if (!kids.empty()) contentHeight += spacing * static_cast<float>(kids.size() - 1);
    // Sets the height outright, so the group shrinks as well as grows. It has to precede
    // LocalRect, or the children would be placed in the old rectangle.
    if (fitContent) transform.size.y = paddingTop + paddingBottom + contentHeight;

    Rect r = transform.LocalRect();
    float innerWidth = r.width - paddingLeft - paddingRight;
    float innerHeight = r.height - paddingTop - paddingBottom;
    // With an inner height of 500 and content of 320, a middle anchor starts 90 below the padded
    // top. Content that is too tall makes the free space negative: at 300, a lower anchor starts
    // 20 above it.
    float top = r.y + r.height - paddingTop - (innerHeight - contentHeight) * VerticalShare(childAlignment);
    for (Transform* k : kids) {
        // The column is aligned as one block vertically, but each child is aligned by its own
        // width horizontally.
        Place(*k, r.x + paddingLeft + (innerWidth - k->size.x) * HorizontalShare(childAlignment), top);
        top -= k->size.y + spacing;
    }
}

void VerticalLayoutGroup::Inspect(nlohmann::json& out) const { InspectCommon(*this, out); }

void HorizontalLayoutGroup::Layout() {
    std::vector<Transform*> kids = LaidOutChildren(transform);
    float contentWidth = 0;
    for (Transform* k : kids) contentWidth += k->size.x;
    if (!kids.empty()) contentWidth += spacing * static_cast<float>(kids.size() - 1);
    // Only the width is fitted; the height stays as set and serves to align each child.
    if (fitContent) transform.size.x = paddingLeft + paddingRight + contentWidth;

    Rect r = transform.LocalRect();
    float innerWidth = r.width - paddingLeft - paddingRight;
    float innerHeight = r.height - paddingTop - paddingBottom;
    float left = r.x + paddingLeft + (innerWidth - contentWidth) * HorizontalShare(childAlignment);
    for (Transform* k : kids) {
        Place(*k, left, r.y + r.height - paddingTop - (innerHeight - k->size.y) * VerticalShare(childAlignment));
        left += k->size.x + spacing;
    }
}

void HorizontalLayoutGroup::Inspect(nlohmann::json& out) const { InspectCommon(*this, out); }

void GridLayoutGroup::Layout() {
    std::vector<Transform*> kids = LaidOutChildren(transform);
    // A count below 1 is treated as one column, which also keeps the divisions below from dividing
    // by zero.
    int columns = std::max(1, constraintCount);
    int n = static_cast<int>(kids.size());
    // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows, and none give 2 / 3 = 0.
    int rows = (n + columns - 1) / columns;
    // Two children in a three-column grid form a block two cells wide, so centring uses what is
    // really there.
    int usedColumns = std::min(n, columns);
    // The gaps come from cellSpacing; the inherited spacing plays no part in a grid. Two cells of
    // 200 with a gap of 10 make 410.
    float blockWidth = usedColumns > 0 ? usedColumns * cellSize.x + (usedColumns - 1) * cellSpacing.x : 0;
    float blockHeight = rows > 0 ? rows * cellSize.y + (rows - 1) * cellSpacing.y : 0;
    if (fitContent) transform.size.y = paddingTop + paddingBottom + blockHeight;

    Rect r = transform.LocalRect();
    float innerWidth = r.width - paddingLeft - paddingRight;
    float innerHeight = r.height - paddingTop - paddingBottom;
    float left = r.x + paddingLeft + (innerWidth - blockWidth) * HorizontalShare(childAlignment);
    float top = r.y + r.height - paddingTop - (innerHeight - blockHeight) * VerticalShare(childAlignment);
    for (int i = 0; i < n; ++i) {
        Transform& k = *kids[static_cast<size_t>(i)];
        // Set before Place, which works out the position from the child's size.
        k.size = cellSize;
        // Fills row by row: in 3 columns, child 4 lands in column 1 of row 1, both counted from 0.
        int column = i % columns, row = i / columns;
        float x = left + static_cast<float>(column) * (cellSize.x + cellSpacing.x);
        float y = top - static_cast<float>(row) * (cellSize.y + cellSpacing.y);
        Place(k, x, y);
    }
}

void GridLayoutGroup::Inspect(nlohmann::json& out) const {
    InspectCommon(*this, out);
    out["cellSize"] = UiInspect::ToJson(cellSize);
    out["cellSpacing"] = UiInspect::ToJson(cellSpacing);
    out["constraintCount"] = constraintCount;
}
