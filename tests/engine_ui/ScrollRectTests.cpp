#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace {
class Scrolls : public UiScene {
protected:
    // A 600x400 viewport on the screen centre; content 1000x1200 hanging from its upper left,
    // upper-left corners together: x -300..700, y -1000..200 in the viewport's space.
    void SetUp() override {
        UiScene::SetUp();
        Canvas* canvas = MakeCanvas("Canvas");
        Image* view = MakeImage(canvas->transform, "Scroll", kCentre, {600, 400});
        view->gameObject.AddComponent<Mask>();
        scroll = view->gameObject.AddComponent<ScrollRect>();
        content = &GameObject::Create("Content", &view->transform)->transform;
        content->size = {1000, 1200};
        content->pivot = {0, 1};
        content->localPosition = {-300, 200, 0};
        scroll->content = content;
        scroll->horizontal = true;
        Step();
    }
    ScrollRect* scroll = nullptr;
    Transform* content = nullptr;
};

struct NormalizedCase {
    Vector2 normalized;
    Vector2 contentPosition;
};
}  // namespace

TEST_F(Scrolls, NormalizedPositionRoundTrip) {
    EXPECT_EQ(scroll->normalizedPosition(), (Vector2{0, 1}));  // left edge and top edge shown
    const NormalizedCase cases[] = {
        {{0, 0}, {-300, 1000}},
        {{1, 1}, {-700, 200}},
        {{0.25f, 0.6f}, {-400, 520}},
        {{0.5f, 0.125f}, {-500, 900}},
    };
    for (const auto& c : cases) {
        scroll->SetNormalizedPosition(c.normalized);
        EXPECT_NEAR(content->localPosition.x, c.contentPosition.x, 1e-3f);
        EXPECT_NEAR(content->localPosition.y, c.contentPosition.y, 1e-3f);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.normalized.x, 1e-5f);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalized.y, 1e-5f);
    }
    // Content no taller than the viewport has nothing to scroll.
    content->size = {1000, 100};
    content->localPosition = {-300, 200, 0};
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
    // ...and a short list hanging from the top stays at the top, even when pulled.
    Press(kCentre);
    MoveTo(kCentre + Vector2{0, -150});
    Release(kCentre + Vector2{0, -150});
    Step(30);
    EXPECT_FLOAT_EQ(content->localPosition.y, 200);
}

TEST_F(Scrolls, FlingGlidesThenStopsWithTheContentStillCoveringTheViewport) {
    scroll->horizontal = false;
    int changes = 0;
    scroll->onValueChanged.AddListener([&changes](Vector2) { ++changes; });
    Press(kCentre);
    for (int i = 1; i <= 5; ++i) MoveTo(kCentre + Vector2{30.f * i, 100.f * i});
    EXPECT_FLOAT_EQ(content->localPosition.y, 700);
    EXPECT_FLOAT_EQ(content->localPosition.x, -300);  // horizontal scrolling is off
    Release(kCentre + Vector2{150, 500});
    float afterOneFrame = content->localPosition.y;
    EXPECT_GT(afterOneFrame, 700);
    EXPECT_LT(afterOneFrame, 1000);
    Step(120);
    EXPECT_FLOAT_EQ(content->localPosition.y, 1000);  // the bottom edge on the viewport's bottom
    EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
    EXPECT_GT(changes, 5);

    // Dragging past the end is held at the end.
    Press(kCentre);
    MoveTo(kCentre + Vector2{0, 300});
    EXPECT_FLOAT_EQ(content->localPosition.y, 1000);
    Release(kCentre + Vector2{0, 300});
}

TEST_F(Scrolls, ElasticOvershootResistsThenSpringsBack) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    Press(kCentre);
    MoveTo(kCentre + Vector2{0, -100});
    MoveTo(kCentre + Vector2{0, -200});
    // Pulled 200 past the top: shown 400 * (1 - 1 / 1.275) of it.
    EXPECT_NEAR(content->localPosition.y, 200 - 86.2745f, 1e-2f);
    Release(kCentre + Vector2{0, -200});
    Step(60);
    EXPECT_NEAR(content->localPosition.y, 200, 0.5f);
}
