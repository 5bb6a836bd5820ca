#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

// Places the active children in a row, a column or a grid inside this rectangle. Laid out each
// frame after Update; `fitContent` grows this rectangle to hold the children (scroll contents).
class LayoutGroup : public Component {
public:
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool fitContent = false;

    void Awake() override;
    void OnDestroy() override;
    virtual void Layout() = 0;
    static void LayoutAll();  // the engine calls this once a frame
};

class HorizontalLayoutGroup : public LayoutGroup {
    TC_COMPONENT(HorizontalLayoutGroup)
public:
    void Layout() override;
    void Inspect(nlohmann::json& out) const override;
};

class VerticalLayoutGroup : public LayoutGroup {
    TC_COMPONENT(VerticalLayoutGroup)
public:
    void Layout() override;
    void Inspect(nlohmann::json& out) const override;
};

// Rows of constraintCount cells from the upper left; every child is given the cell size.
class GridLayoutGroup : public LayoutGroup {
    TC_COMPONENT(GridLayoutGroup)
public:
    Vector2 cellSize{200, 200};
    Vector2 cellSpacing{10, 10};
    int constraintCount = 3;  // columns
    void Layout() override;
    void Inspect(nlohmann::json& out) const override;
};
