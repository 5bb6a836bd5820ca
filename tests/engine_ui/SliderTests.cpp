#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/Slider.h"

namespace {
class Sliders : public UiScene {
protected:
    // A 400-pixel track from x 340 to 740 with a fill and a handle sliding over the track.
    void SetUp() override {
        UiScene::SetUp();
        Canvas* canvas = MakeCanvas("Canvas");
        Image* track = MakeImage(canvas->transform, "Volume", kCentre, {400, 40});
        slider = track->gameObject.AddComponent<Slider>();
        slider->fillImage = MakeImage(track->transform, "Fill", kCentre, {400, 40});
        slider->handleRect = &MakeImage(track->transform, "Handle", kCentre, {40, 40})->transform;
        slider->onValueChanged.AddListener([this](float v) {
            ++changes;
            last = v;
        });
    }
    Slider* slider = nullptr;
    int changes = 0;
    float last = -1;
};

struct SliderCase {
    float pressX, dragX;  // canvas pixels; the drag only when dragX differs
    float minValue, maxValue;
    bool wholeNumbers;
    float value, fill, handleX;
};
}  // namespace

TEST_F(Sliders, ValueFromTheTouchAlongTheTrack) {
    const SliderCase cases[] = {
        {340, 340, 0, 1, false, 0, 0, -200},     // left end
        {540, 540, 0, 1, false, 0.5f, 0.5f, 0},  // middle
        {740, 740, 0, 1, false, 1, 1, 200},      // right end
        {700, 900, 0, 1, false, 1, 1, 200},      // dragged beyond the right end
        {380, 100, 0, 1, false, 0, 0, -200},     // dragged beyond the left end
        {640, 640, 10, 20, false, 17.5f, 0.75f, 100}, {476, 476, 0, 10, true, 3, 0.3f, -80},  // 3.4 rounds down
        {484, 484, 0, 10, true, 4, 0.4f, -40},                                                // 3.6 rounds up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragX);
        slider->minValue = c.minValue;
        slider->maxValue = c.maxValue;
        slider->wholeNumbers = c.wholeNumbers;
        slider->SetValueWithoutNotify(c.minValue == 0 ? 0.2f : 12);  // off every expected value
        changes = 0;
        Press({c.pressX, 960});
        if (c.dragX != c.pressX) MoveTo({c.dragX, 960});
        Release({c.dragX, 960});
        EXPECT_NEAR(slider->value(), c.value, 1e-4f);
        EXPECT_NEAR(last, c.value, 1e-4f);
        EXPECT_EQ(changes, c.dragX == c.pressX ? 1 : 2);
        EXPECT_NEAR(slider->fillImage->fillAmount, c.fill, 1e-4f);
        EXPECT_NEAR(slider->handleRect->localPosition.x, c.handleX, 1e-3f);
    }
}

TEST_F(Sliders, DragFollowsTheFingerAndANonInteractableSliderIgnoresIt) {
    Press({340, 960});
    MoveTo({440, 960});
    MoveTo({640, 960});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    Release({640, 960});
    EXPECT_EQ(changes, 2);  // the press at 0 changed nothing

    slider->interactable = false;
    Tap({340, 960});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);

    slider->SetValue(5);  // clamped to the range
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(changes, 3);
}
