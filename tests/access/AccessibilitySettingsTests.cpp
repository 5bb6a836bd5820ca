/*
 * Tests how the accessibility choices are stored and applied, and how they change tweens,
 * animation clips and text size. Choices go through PrefStore, and Apply or a setter copies them
 * into the static MotionPolicy::reduced and Text::sizeScale, which the motion and text code then
 * obeys. Some tests go through the settings, others set those statics directly and watch a single
 * element on a canvas. Time moves only when a test updates the tweens or samples a clip, so values
 * can be checked at exact moments.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextMetrics.h"
#include "engine/tween/AnimationClip.h"
#include "engine/tween/MotionPolicy.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "shell/AccessibilitySettings.h"
#include "support/EngineReset.h"
#include "support/ShippedContent.h"
#include "support/TempFolder.h"

namespace {
class AccessibilitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseShippedContent(folder.path, TILECAFE_BUILD_CONTENT);
        // A value set in the shell that runs the tests would otherwise decide the platform's
        // answer.
        unsetenv("TILECAFE_REDUCED_MOTION");
        ASSERT_TRUE(PrefStore::Open());
    }
    // Advances the tweens alone in steps of 0.02 s, without engine frames: 0.5 s is 25 updates.
    static void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) Tweens::Update(0.02f, 0.02f);
    }
    // A 100 x 100 UI element on a canvas: its units are screen pixels.
    Transform& Element() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* g = GameObject::Create("Element", &canvas->transform);
        g->transform.size = {100, 100};
        return g->transform;
    }
    TempFolder folder;
    // Declared after folder, so it goes first and the store is closed while its folder still
    // exists.
    EngineReset reset{[] {
        PrefStore::Close();
        unsetenv("TILECAFE_REDUCED_MOTION");
        MotionPolicy::reduced = false;
        Text::sizeScale = 1;
        Fonts::Shutdown();
    }};
};

TEST_F(AccessibilitySettingsTest, NothingChosenKeepsTheGameAsItWasAndReducedMotionFollowsThePlatform) {
    AccessibilitySettings::Apply();
    EXPECT_FALSE(MotionPolicy::reduced);
    EXPECT_EQ(Text::sizeScale, 1);
    EXPECT_FALSE(AccessibilitySettings::TileSymbols());
    EXPECT_FALSE(AccessibilitySettings::RelaxedCafe());
    EXPECT_FALSE(AccessibilitySettings::LeftHanded());
    setenv("TILECAFE_REDUCED_MOTION", "1", 1);
    // The platform's wish takes effect through Apply, so it has to run again after the variable
    // changes.
    AccessibilitySettings::Apply();
    EXPECT_TRUE(MotionPolicy::reduced);
    // The player's own choice wins over the platform's.
    AccessibilitySettings::SetReducedMotion(false);
    EXPECT_FALSE(MotionPolicy::reduced);
}

TEST_F(AccessibilitySettingsTest, EveryChoiceSurvivesARestartAndATamperedSizeReadsAsTheNearest) {
    AccessibilitySettings::SetReducedMotion(true);
    AccessibilitySettings::SetTextSize(2);
    AccessibilitySettings::SetTileSymbols(true);
    AccessibilitySettings::SetRelaxedCafe(true);
    AccessibilitySettings::SetLeftHanded(true);
    EXPECT_FLOAT_EQ(Text::sizeScale, 1.3f) << "a change applies at once";
    PrefStore::Close();
    // Closing the store does not touch these statics. They are put back by hand to play a fresh
    // start; otherwise the checks after Apply would pass on values left from before.
    MotionPolicy::reduced = false;
    Text::sizeScale = 1;
    ASSERT_TRUE(PrefStore::Open());
    AccessibilitySettings::Apply();
    EXPECT_TRUE(MotionPolicy::reduced);
    EXPECT_FLOAT_EQ(Text::sizeScale, 1.3f);
    EXPECT_TRUE(AccessibilitySettings::TileSymbols());
    EXPECT_TRUE(AccessibilitySettings::RelaxedCafe());
    EXPECT_TRUE(AccessibilitySettings::LeftHanded());
    // Written past the setter to get an out-of-range number into the store. Sizes run from 0 to 2,
    // so 9 reads as 2 and -4 as 0.
    PrefStore::SetInt(AccessibilitySettings::kTextSizeKey, 9);
    EXPECT_EQ(AccessibilitySettings::TextSize(), 2);
    PrefStore::SetInt(AccessibilitySettings::kTextSizeKey, -4);
    EXPECT_EQ(AccessibilitySettings::TextSize(), 0);
}

TEST_F(AccessibilitySettingsTest, ReducedMotionCutsLargeMovesKeepingTheirTimeAndLeavesSmallOnesAndFades) {
    struct Case {
        bool reduced;
        float distance;
        float halfway;  // share of the way done after half the time
    };
    // Half the time on a quadratic ease-out covers 1 - 0.5 * 0.5 = 0.75 of the way. A cut move is
    // already at its end by then, so 300 with reduced motion expects 1, while 20 is small enough
    // to play as usual.
    const Case cases[] = {{false, 300, 0.75f}, {true, 300, 1.f}, {true, 20, 0.75f}, {false, 20, 0.75f}};
    for (const Case& c : cases) {
        MotionPolicy::reduced = c.reduced;
        Transform& t = Element();
        bool done = false;
        Tween::LocalMove(t, {c.distance, 0, 0}, 1).OnComplete([&done] { done = true; });
        Run(0.5f);
        EXPECT_NEAR(t.localPosition.x / c.distance, c.halfway, 0.02f) << c.reduced << " " << c.distance;
        EXPECT_FALSE(done) << "the completion keeps its time";
        // Brings the total to 1.1 s, just past the tween's one second.
        Run(0.6f);
        EXPECT_TRUE(done);
        EXPECT_FLOAT_EQ(t.localPosition.x, c.distance);
        // The completion refers to this round's done, so no tween may live on into the next case.
        Tweens::Clear();
        Engine::Reset();
    }
}

TEST_F(AccessibilitySettingsTest, ReducedMotionStillsShakesPunchesBreathingAndBounces) {
    MotionPolicy::reduced = true;
    Transform& t = Element();
    Tween::ShakeRotation(t, 1, {90, 90, 90}, 10, 90, true);
    Tween::PunchScale(t, {1, 1, 1}, 1, 1, 0.3f);
    Tween::Scale(t, {1.1f, 1.1f, 1}, 0.5f).Breathe();
    float most = 0;
    // 60 updates make 1.2 s, longer than the shake and the punch last. The largest deviation seen
    // on the way is kept, so a jolt that settles again still fails.
    for (int i = 0; i < 60; ++i) {
        Tweens::Update(0.02f, 0.02f);
        most = std::max({most, std::fabs(t.localEulerAngles.z), std::fabs(t.localScale.x - 1)});
    }
    EXPECT_EQ(most, 0);
    // A pop-in that would overshoot its size settles without the overshoot.
    t.localScale = {0.9f, 0.9f, 1};
    // This ease normally overshoots by about a tenth of the way: from 0.9 to 1 it would peak near
    // 1.01, well above the limit checked below.
    Tween::Scale(t, {1, 1, 1}, 1).SetEase(Ease::OutBack);
    for (int i = 0; i < 50; ++i) {
        Tweens::Update(0.02f, 0.02f);
        EXPECT_LE(t.localScale.x, 1.0001f);
    }
}

TEST_F(AccessibilitySettingsTest, ReducedMotionHoldsAClipsMovesStillAndKeepsItsFades) {
    Transform& t = Element();
    t.gameObject.AddComponent<CanvasGroup>();
    AnimationClip pop("Pop", 1);
    pop.Scale({{0, {0.3f, 0.3f, 1}}, {0.25f, {1.1f, 1.1f, 1}}, {1, {1, 1, 1}}}).Alpha({{0, 0}, {1, 1}});
    AnimationClip bob("Idle", 1);
    bob.Position({{0, {0, 0, 0}}, {0.5f, {0, 40, 0}}, {1, {0, 0, 0}}}).Loop();
    // The plain pass comes first and leaves the element at scale 1.1 and y 40. The reduced pass
    // must therefore write the still values, 1 and 0, and not merely leave the element untouched.
    for (bool reduced : {false, true}) {
        MotionPolicy::reduced = reduced;
        pop.Sample(t.gameObject, 0.25f);
        bob.Sample(t.gameObject, 0.5f);
        EXPECT_FLOAT_EQ(t.localScale.x, reduced ? 1.f : 1.1f) << "the pop-in's overshoot";
        EXPECT_FLOAT_EQ(t.localPosition.y, reduced ? 0.f : 40.f) << "the idle bob";
        EXPECT_NEAR(t.gameObject.GetComponent<CanvasGroup>()->alpha, 0.25f, 1e-4) << "the fade plays on";
    }
}

TEST_F(AccessibilitySettingsTest, LargerTextGrowsOnlyAsFarAsItsBoxAllows) {
    Text& text = *Element().gameObject.AddComponent<Text>();
    text.text = "Relaxed cafe";
    text.fontSize = 40;
    const Vector2 roomy{800, 200};
    // Four pixels more than the text needs at size 40: room for 40 but not for the full 40 * 1.3 =
    // 52, so the drawn size must end up between the two.
    const Vector2 snug = TextMetrics::Measure(text.font, 40, text.text) + Vector2{4, 4};
    Text::sizeScale = 1;
    EXPECT_EQ(TextMetrics::DrawnSize(text, roomy), 40);
    Text::sizeScale = 1.3f;
    EXPECT_EQ(TextMetrics::DrawnSize(text, roomy), 52);
    const int fitted = TextMetrics::DrawnSize(text, snug);
    EXPECT_GE(fitted, 40);
    EXPECT_LT(fitted, 52);
    text.bestFit = true;
    text.minFontSize = 20;
    // Half the width cannot hold size 40, so best fit has to go below the authored size even with
    // larger text chosen.
    EXPECT_LT(TextMetrics::DrawnSize(text, {snug.x / 2, snug.y}), 40) << "a best-fit text still shrinks";
}
}  // namespace
