/*
 * Plays clips on a panel and checks the pose after stretches of simulated time. Play and
 * PlayBackward apply their starting pose at once, Run moves time on, and a clip that reaches its
 * end reports its name through onClipEnd into a list the tests read. The tests run a little past a
 * clip's end, so that the final pose is reached whatever the frame steps add up to.
 */
#include <string>
#include <vector>

#include "TweenScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/ui/CanvasGroup.h"

namespace {
class Animations : public TweenScene {
protected:
    void SetUp() override {
        TweenScene::SetUp();
        object = Make("panel");
        group = object->AddComponent<CanvasGroup>();
        anim = object->AddComponent<Animation>();
        // Position takes the full 0.5 s from -5 to 0, while alpha is already 1 at 0.25 s and holds
        // there.
        anim->AddClip(
            AnimationClip("In", 0.5f).Position({{0, {0, -5, 0}}, {0.5f, {0, 0, 0}}}).Alpha({{0, 0}, {0.25f, 1}}));
        anim->onClipEnd.AddForLifeOf(anim, [this](std::string name) { ended.push_back(name); });
    }
    GameObject* object = nullptr;
    CanvasGroup* group = nullptr;
    Animation* anim = nullptr;
    std::vector<std::string> ended;
};
}  // namespace

TEST_F(Animations, ForwardStartsOnTheFirstPoseAndEndsOnTheLast) {
    anim->Play("In");
    ExpectNear(object->transform.localPosition, {0, -5, 0});
    EXPECT_EQ(group->alpha, 0.f);
    // Halfway through the clip, so the linear move from -5 stands at -2.5.
    Run(0.25f);
    ExpectNear(object->transform.localPosition, {0, -2.5f, 0}, 0.01f);
    EXPECT_TRUE(anim->IsPlaying("In"));
    Run(0.3f);
    // A tolerance of 0: the end must land exactly on the last key, not on the last frame's
    // interpolated value.
    ExpectNear(object->transform.localPosition, {0, 0, 0}, 0);
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_FALSE(anim->IsPlaying("In"));
    EXPECT_EQ(ended, std::vector<std::string>{"In"});
}

TEST_F(Animations, BackwardStartsOnTheLastPoseAndEndsOnTheFirst) {
    anim->PlayBackward("In");
    ExpectNear(object->transform.localPosition, {0, 0, 0});
    // Playing back from 0.5 s, 0.4 s leaves the clip at 0.1 s, where alpha is 0.1 / 0.25 = 0.4.
    Run(0.4f);
    EXPECT_NEAR(group->alpha, 0.4f, 0.01f);  // 0.1 s of the clip left: alpha reached 1 at 0.25
    Run(0.15f);
    ExpectNear(object->transform.localPosition, {0, -5, 0}, 0);
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_EQ(ended, std::vector<std::string>{"In"});
}

TEST_F(Animations, LengthIsTheClipsOwnOrItsLastKey) {
    // No length is given, so the last key at 0.8 s sets it.
    anim->AddClip(AnimationClip("Out").Scale({{0, {1, 1, 1}}, {0.8f, {0, 0, 0}}}));
    EXPECT_EQ(anim->GetLength("In"), 0.5f);
    EXPECT_EQ(anim->GetLength("Out"), 0.8f);
    EXPECT_EQ(anim->GetLength("Nope"), 0.f);
    anim->Play("Nope");  // logged, nothing plays
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Animations, PauseHoldsThePoseUntilResumed) {
    anim->AddClip(AnimationClip("Idle", 1).RotationZ({{0, 0}, {0.5f, 10}, {1, 0}}, Interpolation::Smooth).Loop());
    anim->Play("Idle");
    Run(0.3f);
    anim->Pause();
    float held = object->transform.localEulerAngles.z;
    EXPECT_GT(held, 0.f);
    Run(1);
    EXPECT_EQ(object->transform.localEulerAngles.z, held);
    // A paused clip still counts as playing.
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    anim->Resume();
    // The clip goes on from 0.3 s to 0.4 s, still turning towards the 10 degrees at 0.5 s, so the
    // angle must differ from the held one.
    Run(0.1f);
    EXPECT_NE(object->transform.localEulerAngles.z, held);
    Run(3);  // loops on, never ends
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_TRUE(ended.empty());
}

TEST_F(Animations, SpritesAndActiveFlagsStepOnChildren) {
    Sprite open, shut;
    open.name = "open";
    shut.name = "shut";
    GameObject* lid = GameObject::Create("Lid", &object->transform);
    auto* renderer = lid->AddComponent<SpriteRenderer>();
    GameObject* steam = GameObject::Create("Steam", &lid->transform);
    // Each On directs the tracks after it to a child, by a path relative to the panel. Alpha on
    // Lid drives the sprite renderer's colour, as Lid has no CanvasGroup.
    anim->AddClip(AnimationClip("Start", 1)
                      .On("Lid")
                      .Sprites({{0, &shut}, {0.5f, &open}})
                      .Alpha({{0, 1}, {1, 0}})
                      .On("Lid/Steam")
                      .Active({{0, false}, {0.6f, true}}));
    anim->Play("Start");
    EXPECT_EQ(renderer->sprite, &shut);
    EXPECT_FALSE(steam->activeSelf());
    // At 0.55 s the sprite has switched at 0.5 but Steam waits for 0.6. Alpha, which blends rather
    // than steps, is 1 - 0.55 = 0.45.
    Run(0.55f);
    EXPECT_EQ(renderer->sprite, &open);
    EXPECT_FALSE(steam->activeSelf());
    EXPECT_NEAR(renderer->color.a, 0.45f, 0.01f);
    Run(0.1f);
    EXPECT_TRUE(steam->activeSelf());
    EXPECT_EQ(group->alpha, 1.f);  // the panel's own group is not on these tracks
}

TEST_F(Animations, GameTimeClipHoldsWhilePausedUnlessItIgnoresTimeScale) {
    Time::timeScale = 0;
    anim->Play("In");
    // Twice the clip's length, yet no game time passes at a time scale of 0.
    Run(1);
    EXPECT_TRUE(anim->IsPlaying("In"));
    // Set while the clip is already playing; it takes effect without another Play.
    anim->ignoreTimeScale = true;
    Run(1);
    EXPECT_EQ(ended, std::vector<std::string>{"In"});
}

TEST_F(Animations, PlayOnStartAndRestart) {
    // Set before the first frame runs, so the clip starts by itself during Run.
    anim->playOnStart = "In";
    Run(0.6f);
    EXPECT_EQ(ended, std::vector<std::string>{"In"});
    // Restart takes no name: it replays the last clip even though that has ended, and applies the
    // first pose at once.
    anim->Restart();
    ExpectNear(object->transform.localPosition, {0, -5, 0});
    EXPECT_TRUE(anim->IsPlaying("In"));
}
