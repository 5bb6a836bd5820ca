/*
 * Builds the shipped scenes for a returning player and checks them for texts that do not fit,
 * overlapping panels, small or crowded tap areas, the left-handed layout and motion under the
 * reduced setting. Each parameterised test calls Build, which loads the scene and steps it to
 * rest, then gathers problems as text lines, prints them and expects none. The settings under test
 * are static and shared by the whole process, so the fixture's reset puts them back. A separate
 * test at the end loads the start screen for a new player.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/automation/ObjectPath.h"
#include "engine/automation/ScreenLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Fonts.h"
#include "engine/tween/MotionPolicy.h"
#include "engine/tween/TweenData.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "scenes/Scenes.h"
#include "shell/AccessibilityPanel.h"
#include "shell/AccessibilitySettings.h"
#include "shell/PausePanel.h"
#include "support/EngineReset.h"
#include "support/ShippedContent.h"
#include "support/TapAt.h"
#include "support/TempFolder.h"
#include "support/UiAudit.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/Tile.h"

namespace {
struct SceneCase {
    const char* name;
    int buildIndex;
    const char* opening;  // tapped first to get into play, when set
};

// Each row runs every TEST_P below once, three scenes in all. The cafe opens on a morning screen,
// so its start button has to be tapped before there is a scene in play to audit.
const SceneCase kScenes[] = {
    {"Start", 1, nullptr},
    {"Cafe", 3, "Overlay/MorningScreen/StartFrame/StartButton"},
    {"TileMatch", 2, nullptr},
};

// GoogleTest finds this by argument lookup and prints the scene's name in its messages; without it
// a failing case would show the struct as raw bytes.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

void Print(const char* title, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::printf("%s (%zu):\n", title, lines.size());
    for (const std::string& l : lines) std::printf("  %s\n", l.c_str());
}

// A scene built over the shipped content for a returning player in the middle of the game.
class AccessibilityAudit : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        UseShippedContent(folder.path, TILECAFE_BUILD_CONTENT);
        Input::Install();
        ASSERT_TRUE(PrefStore::Open());
        // A fixed seed keeps random choices the same from run to run, so a reported problem can be
        // reproduced.
        Random::InitState(5);
        DeckContainer::paused = false;
        // Marks the player as past the tutorials. Without these keys the scenes would meet a new
        // player, for whom the start screen clears stored progress, as the last test shows.
        for (const char* key : {"TutorComplete", "TutorBoosterComplete", "TutorMarketComplete", "MahjongCompleted"})
            PrefStore::SetInt(key, 1);
        PrefStore::SetInt("Day", 6);
        PrefStore::SetString("loginDay", Clock::Format(Clock::Now().Date()));
    }
    // Called by each test and not from SetUp, so a test can change a setting before the scene
    // exists, as the reduced-motion test must. The second before the tap lets the opening screen
    // appear, and the four after it let the scene come to rest.
    void Build() {
        RegisterScenes();
        SceneManager::LoadSceneImmediate(GetParam().buildIndex);
        Step(1);
        if (GetParam().opening) Tap(GetParam().opening);
        Step(4);
    }
    // Runs whole frames of 1/60 s. Adding 0.5 rounds to the nearest count: 1.2 s gives 72 frames
    // even if the float product falls just under 72.
    static void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) Engine::Frame(1 / 60.f);
    }
    static void Tap(const std::string& path) { TapAt(path); }
    // Null when the scene holds no such panel, so callers assert on the result before using it.
    static PausePanel* Settings() {
        auto panels = UiAudit::All<PausePanel>(false);
        return panels.empty() ? nullptr : panels.front();
    }

    TempFolder folder;
    // Declared after folder, so it is destroyed first, while the folder with the open store still
    // exists. The observer has to be cleared because its lambda refers to locals of a test body
    // that has ended.
    EngineReset reset{[] {
        PrefStore::Close();
        DeckContainer::paused = false;
        MotionPolicy::reduced = false;
        MotionPolicy::observer = nullptr;
        Text::sizeScale = 1;
        Fonts::Shutdown();
    }};
};

// The scene is built once and measured six times, at three text sizes on two screens. Problems
// from all passes are collected before the check, so one run lists everything.
TEST_P(AccessibilityAudit, EveryTextFitsAtEveryTextSizeOnBothScreens) {
    Build();
    const float sizes[] = {1.f, 1.15f, 1.3f};
    // The scale is relative to a screen 1080 wide, so 720x1280 measures at about 0.667.
    const struct {
        const char* name;
        float scale;
    } screens[] = {{"1080x1920", 1.f}, {"720x1280", 720.f / 1080.f}};
    std::vector<std::string> all;
    for (float size : sizes) {
        Text::sizeScale = size;
        for (const auto& screen : screens) {
            const std::string when = std::string(GetParam().name) + " at " +
                                     std::to_string(static_cast<int>(size * 100 + 0.5f)) + " % on " + screen.name;
            auto found = UiAudit::TextProblems(screen.scale);
            Print(("texts that do not fit, " + when).c_str(), found);
            for (auto& f : found) all.push_back(when + ": " + f);
        }
    }
    EXPECT_TRUE(all.empty()) << all.size() << " texts do not fit (listed above)";
}

// Checks three states in turn, at rest, with the settings open and with the accessibility page
// opened over them. Overlaps add up in one list, so an early one does not hide the later ones.
TEST_P(AccessibilityAudit, OpenPanelsDoNotOverlapAtRestOrWithTheSettingsAndAccessibilityOpen) {
    Build();
    std::vector<std::string> found = UiAudit::PanelOverlaps();
    Print("overlapping panels at rest", found);
    PausePanel* settings = Settings();
    ASSERT_NE(settings, nullptr);
    settings->ShowPanel();
    Step(1.2f);
    auto open = UiAudit::PanelOverlaps();
    Print("overlapping panels with the settings open", open);
    found.insert(found.end(), open.begin(), open.end());
    auto pages = UiAudit::All<AccessibilityPanel>(true);
    ASSERT_FALSE(pages.empty());
    pages.front()->Open();
    Step(0.2f);
    auto access = UiAudit::PanelOverlaps();
    Print("overlapping panels with the accessibility page open", access);
    found.insert(found.end(), access.begin(), access.end());
    EXPECT_TRUE(found.empty());
}

TEST_P(AccessibilityAudit, EveryTapAreaInPlayIsLargeEnoughAndApart) {
    Build();
    const size_t targets = UiAudit::TapTargets().size();
    std::printf("%s: %zu tap areas in reach\n", GetParam().name, targets);
    // Spacing needs a pair to compare, so fewer than two areas would let the check below pass
    // without testing anything.
    EXPECT_GE(targets, 2u) << "the audit reaches nothing: it checks nothing";
    auto found = UiAudit::TapProblems();
    Print("tap areas under 96 x 96 px or within 16 px of another", found);
    EXPECT_TRUE(found.empty());
}

TEST_P(AccessibilityAudit, LeftHandedPutsTheSideButtonsOnTheOtherSideAndKeepsThemApart) {
    // Skips before Build, since the scene would be loaded for nothing.
    if (std::string(GetParam().name) == "Start") GTEST_SKIP() << "the start screen has no side columns";
    Build();
    GameObject* gear = nullptr;
    for (Button* b : UiAudit::All<Button>(false))
        if (b->gameObject.name == "SettingsButton") gear = &b->gameObject;
    ASSERT_NE(gear, nullptr);
    // This is the gear's left edge while it sits on the right side. Mirrored on a 1080 wide
    // canvas, its right edge must land at 1080 minus that: a gear spanning 960 to 1056 moves to 24
    // to 120, and 1080 - 960 = 120.
    const float right = UiAudit::WorldRect(gear->transform, gear->transform.LocalRect()).x;
    AccessibilitySettings::SetLeftHanded(true);
    Step(0.1f);
    const Rect mirrored = UiAudit::WorldRect(gear->transform, gear->transform.LocalRect());
    EXPECT_NEAR(mirrored.x + mirrored.width, 1080 - right, 1) << "the gear did not change sides";
    auto found = UiAudit::TapProblems();
    Print("tap areas under 96 x 96 px or within 16 px of another, left-handed", found);
    EXPECT_TRUE(found.empty());
    // Switching back must restore the old place without reloading the scene.
    AccessibilitySettings::SetLeftHanded(false);
    Step(0.1f);
    EXPECT_NEAR(UiAudit::WorldRect(gear->transform, gear->transform.LocalRect()).x, right, 1);
}

TEST_P(AccessibilityAudit, ReducedMotionStartsNoLargeMoveAndNoShake) {
    // The policy and the observer are set before Build, so tweens started while the scene is being
    // built are seen too.
    MotionPolicy::reduced = true;
    std::vector<std::string> found;
    int moving = 0, cut = 0;
    MotionPolicy::observer = [&](const TweenData& t) {
        moving += MotionPolicy::TravelPixels(t) > 0;
        cut += t.cut;
        // Two kinds pass whatever their size: moves marked to be kept, and moves the policy has
        // already cut. What remains fails if it travels beyond the limit or shakes at all.
        if (t.keepMotion || t.cut) return;
        const float travel = MotionPolicy::TravelPixels(t);
        const float shake = MotionPolicy::ShakeDegrees(t);
        if (travel <= MotionPolicy::maxTravelPixels && shake <= 0) return;
        // By now the tween has travel or shake, and the cast relies on such tweens having a
        // Transform as their target.
        const auto* target = static_cast<const Transform*>(t.target);
        found.push_back(target->gameObject.Path() + ": kind " + std::to_string(static_cast<int>(t.kind)) + ", " +
                        UiAudit::Fixed(travel) + " px, shake " + UiAudit::Fixed(shake));
    };
    Build();
    PausePanel* settings = Settings();
    ASSERT_NE(settings, nullptr);
    settings->ShowPanel();
    Step(1.2f);
    settings->HidePanel();
    Step(1.2f);
    // In play: the field's open tiles are tapped, the cafe's day runs on.
    for (int k = 0; k < 6; ++k) {
        // Takes the first open tile and stops. The list is fetched anew each round because a pick
        // can change which tiles are open.
        for (Tile* tile : UiAudit::All<Tile>(false)) {
            if (!tile->IsOpened()) continue;
            tile->Selected();
            break;
        }
        Step(1);
    }
    Step(10);
    Print("large moves or shakes with reduced motion on", found);
    std::printf("%s: %d moving tweens started, %d of them cut\n", GetParam().name, moving, cut);
    EXPECT_GT(moving, 0) << "the walk moved nothing: it checks nothing";
    EXPECT_TRUE(found.empty());
}

// A new player's start screen clears what a half-played tutorial left, but not the accessibility
// choices the player made before playing.
TEST(AccessibilityKeys, ANewPlayersStartScreenKeepsTheAccessibilityChoices) {
    TempFolder folder;
    EngineReset reset{[] {
        PrefStore::Close();
        Fonts::Shutdown();
    }};
    UseShippedContent(folder.path, TILECAFE_BUILD_CONTENT);
    ASSERT_TRUE(PrefStore::Open());
    AccessibilitySettings::SetTextSize(2);
    AccessibilitySettings::SetRelaxedCafe(true);
    // Coins are the leftover that must vanish; the two choices above are stored in the same way
    // and must stay.
    PrefStore::SetInt("Coins", 500);
    RegisterScenes();
    SceneManager::LoadSceneImmediate(1);
    for (int i = 0; i < 60; ++i) Engine::Frame(1 / 60.f);
    EXPECT_FALSE(PrefStore::HasKey("Coins")) << "a new player's leftovers are cleared";
    EXPECT_EQ(AccessibilitySettings::TextSize(), 2);
    EXPECT_TRUE(AccessibilitySettings::RelaxedCafe());
}

// The scene name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Scenes, AccessibilityAudit, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
