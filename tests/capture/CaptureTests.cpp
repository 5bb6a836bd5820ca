/*
 * Tests the parts of capture mode within one process: naming the capture folder, writing the fixed
 * saves and replaying taps. The tap tests place targets at world points, let a clicker act on them
 * through the shared Input state, step frames and then read press counters. Capture mode follows
 * the persistent path in Files, which outlives a test, so a test that enters the mode has to set
 * the path back.
 */
#include <string>

#include "cafe/MergeGameManager.h"
#include "capture/CreoClient.h"
#include "capture/CreoItitializer.h"
#include "capture/FakeClicker.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/TapArea.h"
#include "shell/ShellScene.h"

// Trailing slashes must go before the suffix is added: "/tmp/x/" would otherwise become
// "/tmp/x/-capture", a folder inside the data folder instead of beside it.
TEST(CaptureFolder, SitsBesideTheDataFolder) {
    struct Case {
        const char* data;
        const char* capture;
    };
    const Case cases[] = {{"/home/a/.local/share/tilecafe", "/home/a/.local/share/tilecafe-capture"},
                          {"/tmp/x/", "/tmp/x-capture"},
                          {"/tmp/x//", "/tmp/x-capture"},
                          {"saves", "saves-capture"}};
    for (const Case& c : cases) EXPECT_EQ(CreoItitializer::CaptureFolder(c.data), c.capture) << c.data;
}

namespace {
// Extends the shell fixture with installed input, countable tap targets and a clicker that has a
// cursor.
struct CaptureScene : ShellScene {
    // A tap area on the world point `at`, counting its presses.
    TapArea* Target(Vector3 at, int& presses) {
        GameObject* g = GameObject::Create("Target");
        g->transform.SetPosition(at);
        auto* tap = g->AddComponent<TapArea>();
        // Large enough that a tap 0.1 off the point on both axes, as the replay test makes, still
        // lands.
        tap->size = {0.6f, 0.6f};
        // The counter is captured by reference, so it has to outlive any press that can reach this
        // target.
        tap->onPress.AddForLifeOf(tap, [&presses] { ++presses; });
        return tap;
    }
    void SetUp() override {
        ShellScene::SetUp();
        Input::Install();
    }
    FakeClicker* Clicker() {
        auto* clicker = GameObject::Create("FakeClicker")->AddComponent<FakeClicker>();
        GameObject* cursor = GameObject::Create("FakeCursor");
        // The cursor is assigned before the Step, so the clicker already has it in the frame run
        // here.
        clicker->fakeCursor = cursor->AddComponent<Image>();
        Step();
        return clicker;
    }
};
}  // namespace

TEST_F(CaptureScene, OutsideCaptureModeTheSaveStateTouchesNothing) {
    PrefStore::SetInt("Coins", 4321);
    PrefStore::SetInt("Day", 12);
    ASSERT_FALSE(CreoItitializer::IsCaptureMode());
    // Both ways in are tried, the component's own start and a direct WriteState call, and neither
    // may write outside capture mode.
    GameObject::Create("CreoItitializer")->AddComponent<CreoItitializer>();
    CreoItitializer::WriteState();
    Step();
    EXPECT_EQ(PrefStore::GetInt("Coins", 0), 4321);
    EXPECT_EQ(PrefStore::GetInt("Day", 0), 12);
    EXPECT_FALSE(PrefStore::HasKey("TutorBoosterComplete"));
}

TEST_F(CaptureScene, InCaptureModeTheFixedKeysReplaceEverything) {
    const std::string data = folder.path + "/player";
    // The path comes first because EnterCaptureMode derives the capture folder from the current
    // one.
    Files::SetPersistentPath(data);
    CreoItitializer::EnterCaptureMode();
    EXPECT_EQ(Files::PersistentPath(), data + "-capture");
    EXPECT_TRUE(CreoItitializer::IsCaptureMode());
    // Two kinds of leftovers: Coins has a fixed value and must be overwritten, while loginDay has
    // none and must disappear.
    PrefStore::SetInt("Coins", 4321);
    PrefStore::SetString("loginDay", "2026-12-01 00:00:00 +01:00");
    GameObject::Create("CreoItitializer")->AddComponent<CreoItitializer>();
    Step();
    EXPECT_FALSE(PrefStore::HasKey("loginDay"));
    EXPECT_EQ(PrefStore::GetString("Cups"), "CatsCup");
    const struct {
        const char* key;
        int value;
    } fixed[] = {{"Coins", 627},
                 {"CoffeeSpots", 1},
                 {"Day", 25},
                 {"Exp", 52},
                 {"Level", 7},
                 {"Gems", 5},
                 {"TutorComplete", 1},
                 {"MahjongCompleted", 1},
                 {"TutorBoosterComplete", 1},
                 {"TutorMarketComplete", 1}};
    // No fixed value is -1, so a key that was not written fails here.
    for (const auto& f : fixed) EXPECT_EQ(PrefStore::GetInt(f.key, -1), f.value) << f.key;
    Files::SetPersistentPath(folder.path);  // leaves capture mode for the tests after this one
    EXPECT_FALSE(CreoItitializer::IsCaptureMode());
}

TEST_F(CaptureScene, AReplayedTapPressesAndReleases) {
    int presses = 0;
    TapArea* target = Target({1, -2, 0}, presses);
    FakeClicker* clicker = Clicker();
    ASSERT_TRUE(clicker->TapAt({1.1f, -2.1f, 0}));
    Step();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(Input::IsPointerDown()) << "the touch ends: a press never hangs";
    EXPECT_EQ(Input::lastPressTarget.get(), &target->gameObject);
    EXPECT_TRUE(clicker->fakeCursor->gameObject.activeSelf()) << "the cursor shows where it tapped";
    // A release alone is no tap; nothing under the point feeds nothing.
    EXPECT_TRUE(clicker->ClickAt({1, -2, 0}, false));
    Step();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(clicker->TapAt({-3, 3, 0}));
    Step();
    EXPECT_EQ(presses, 1);
}

TEST_F(CaptureScene, TheTapListPlaysFromTheDaysBannerInItsTimes) {
    int first = 0, second = 0;
    TapArea* a = Target({-1, 0, 0}, first);
    TapArea* b = Target({1, 0, 0}, second);
    FakeClicker* clicker = Clicker();
    // Each time counts from the tap before it, the first from the banner: taps fall due at 1.0,
    // 1.5 and 2.0 s. The checks at 0.9, 1.1, 1.6 and 2.1 s therefore sit 0.1 s to either side of a
    // due time.
    clicker->clickSeq = {{1.0f, &a->gameObject}, {0.5f, &b->gameObject}, {0.5f, &a->gameObject}};
    // As long as the whole list, so a clicker that started counting at its creation would have
    // pressed by now.
    StepSeconds(2);
    EXPECT_EQ(first + second, 0) << "nothing before the banner";
    MergeGameManager::StartDayAnim.Invoke();
    StepSeconds(0.9f);
    EXPECT_EQ(first, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    StepSeconds(0.5f);
    EXPECT_EQ(second, 1);
    StepSeconds(0.5f);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(clicker->tapsSent(), 3);
    MergeGameManager::StartDayAnim.Invoke();  // once per scene
    // A restarted list would press the first target again after 1 s and raise its count to 3.
    StepSeconds(2);
    EXPECT_EQ(first, 2);
}

TEST_F(CaptureScene, TheClickKeyTapsWhereTheCursorIsSteered) {
    int presses = 0;
    Target({0, 0, 0}, presses);
    FakeClicker* clicker = Clicker();
    clicker->moveSpeed = 10;
    // The cursor starts in the screen's middle, world (0, 0); held right for 30 frames it moves 300 px.
    Input::PushKey("Right");
    Step(30);
    Input::PushKeyUp("Right");
    Step();
    // 30 frames at 10 px make 300; the tolerance of 11 allows for one frame more or less.
    EXPECT_NEAR(clicker->fakeCursor->transform.localPosition.x, 300, 11);
    Input::PushKey("Space");
    Input::PushKeyUp("Space");
    Step();
    EXPECT_EQ(presses, 0) << "nothing under the cursor there";
    // Thirty frames to the left undo the thirty to the right and bring the cursor back over the
    // target.
    Input::PushKey("Left");
    Step(30);
    Input::PushKeyUp("Left");
    Step();
    // Key down and key up fall in separate frames here: the press counts while the key is still
    // held, and the pointer is up again after the release.
    Input::PushKey("Space");
    Step();
    EXPECT_EQ(presses, 1);
    Input::PushKeyUp("Space");
    Step();
    EXPECT_FALSE(Input::IsPointerDown());
}
