/*
 * Builds each play scene with its own builder over an on-disk save, then works the settings panel
 * through simulated touches and checks what follows in game time, the pause event, the slider and
 * the reopened store. The parameter supplies the object paths, so one test body serves both
 * scenes. SetUp puts content, input, store and saved keys in place, calls BeforeBuild for a
 * derived fixture's own keys, and only then builds the scene and taps its way into play.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation/ObjectPath.h"
#include "engine/automation/ScreenLocator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Input.h"
#include "engine/ui/Slider.h"
#include "scenes/CafeSceneBuilder.h"
#include "scenes/TileMatchSceneBuilder.h"
#include "shell/AudioManager.h"
#include "shell/PausePanel.h"
#include "support/EngineReset.h"
#include "support/ShippedContent.h"
#include "support/TempFolder.h"
#include "tilematch/DeckContainer.h"

namespace {
// Holds what differs between the scenes under test. The strings are literals, so the pointers stay
// valid as long as the table does.
struct PlayScene {
    const char* name;
    void (*build)();
    const char* opening;  // tapped first to get into play, when set
    const char* gear;
    const char* panel;
};

// The order counts: the suite for the demonstration picks its scene as kPlayScenes[1].
const PlayScene kPlayScenes[] = {
    {"TileMatch", &TileMatchSceneBuilder::Build, nullptr, "Canvas/TopPanel/SettingsButton", "Canvas/PausePanel"},
    {"Cafe", &CafeSceneBuilder::Build, "Overlay/MorningScreen/StartFrame/StartButton", "Canvas/SettingsButton",
     "Overlay/PausePanel"},
};

// A play scene built by its builder over a fresh on-disk save of a returning player, at 60 fps.
class SettingsInPlayScene : public ::testing::TestWithParam<PlayScene> {
protected:
    void SetUp() override {
        UseShippedContent(folder.path, TILECAFE_SOURCE_CONTENT);
        Input::Install();
        ASSERT_TRUE(PrefStore::Open());  // on disk, so that a restart can read the save back
        // A fixed seed makes the draws from Random repeat from run to run.
        Random::InitState(3);
        for (const char* key : {"TutorComplete", "TutorBoosterComplete", "MahjongCompleted"}) PrefStore::SetInt(key, 1);
        PrefStore::SetInt("Day", 6);
        PrefStore::SetString("loginDay", Clock::Format(Clock::Now().Date()));  // today's reward is taken
        // Subscribed before the build, so a stray pause event during the scene's start would also
        // land in the list and fail the exact comparisons in the tests.
        onPause = PausePanel::OnPause.Add([this](bool paused) { pauses.push_back(paused); });
        BeforeBuild();
        GetParam().build();
        Step(1);
        if (GetParam().opening) Tap(GetParam().opening);
        Step(3);
    }
    virtual void BeforeBuild() {}
    static void Step(float seconds) {
        // Adding a half makes the cast round to the nearest frame instead of cutting off: 1.2
        // seconds give 72 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) Engine::Frame(1 / 60.f);
    }
    static GameObject* At(const std::string& path) { return ObjectPath::Resolve(path); }
    // A finger down and up over the object's visible centre, shifted by `offset` canvas pixels.
    static void Tap(const std::string& path, Vector2 offset = {}) {
        GameObject* g = At(path);
        // A failed ASSERT leaves only Tap: the failure is recorded, but the calling test runs on.
        ASSERT_TRUE(g && g->activeInHierarchy()) << path;
        auto centre = ScreenLocator::VisibleCentre(*g);
        // The centre is optional; without this check an object with no visible part would be
        // dereferenced below.
        ASSERT_TRUE(centre) << path;
        Vector2 at{centre->x + offset.x, centre->y + offset.y};
        Input::PushPointer(PointerKind::Down, at);
        // The press gets a frame of its own, so it is handled before the release is queued.
        Engine::Frame(1 / 60.f);
        Input::PushPointer(PointerKind::Up, at);
        Engine::Frame(1 / 60.f);
    }
    // In the TileMatch scene "Card/DoneButton" becomes "Canvas/PausePanel/Card/DoneButton".
    std::string PanelPart(const char* part) const { return std::string(GetParam().panel) + "/" + part; }
    // Null when either the object or its component is missing, so callers assert before using it.
    PausePanel* Panel() const {
        GameObject* g = At(GetParam().panel);
        return g ? g->GetComponent<PausePanel>() : nullptr;
    }

    TempFolder folder;
    // Declared before onPause, whose callback appends here, so the list outlives the connection.
    std::vector<bool> pauses;
    Connection onPause;
    // Declared last and therefore destroyed first, while the connection, the list and the folder
    // still exist.
    EngineReset reset{[] { PrefStore::Close(); }};
};

TEST_P(SettingsInPlayScene, TheGearPausesTheGameUntilThePanelIsClosed) {
    PausePanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The resting place off screen, taken before the first opening, to compare with where the
    // panel ends up after closing.
    const Vector3 hidden = panel->transform.position();
    ASSERT_FLOAT_EQ(Time::timeScale, 1);

    Tap(GetParam().gear);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    // Read once the scale is already 0, so any difference after the next 72 frames means that game
    // time leaked through. The comparison can be exact because nothing should be added at all.
    const double gameTime = Time::time;
    Step(1.2f);
    EXPECT_EQ(Time::time, gameTime) << "game time ran on behind the panel";
    // Game time stands still here, so the slide can only arrive if it runs on time that the pause
    // does not stop.
    EXPECT_NEAR(panel->transform.localPosition.y, 0, 1) << "the panel did not slide in while paused";
    if (std::string(GetParam().name) == "TileMatch") {
        EXPECT_TRUE(DeckContainer::paused);
    }

    Tap(PanelPart("Card/DoneButton"));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    if (std::string(GetParam().name) == "TileMatch") {
        EXPECT_FALSE(DeckContainer::paused);
    }
    Step(1.2f);
    EXPECT_GT(Time::time, gameTime);
    EXPECT_NEAR(panel->transform.position().y, hidden.y, 0.01f);

    // The close cross works as well.
    Tap(GetParam().gear);
    Step(1.2f);
    Tap(PanelPart("Card/CloseButton"));
    EXPECT_EQ(Time::timeScale, 1);
    // The list is not cleared between the two rounds, so the second one adds another true and
    // false.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_P(SettingsInPlayScene, ATouchOnTheMusicSliderSetsAndSavesTheMusicVolume) {
    Tap(GetParam().gear);
    Step(1.2f);
    const std::string path = PanelPart("Card/MusicSlider");
    GameObject* track = At(path);
    ASSERT_NE(track, nullptr);
    // The tap starts from the centre, at 0.5 of the track; a quarter of the width to the left
    // gives 0.5 - 0.25 = 0.25.
    Tap(path, {-track->transform.size.x / 4, 0});  // a quarter of the way along
    AudioManager* audio = AudioManager::audioManager.get();
    ASSERT_NE(audio, nullptr);
    EXPECT_NEAR(track->GetComponent<Slider>()->value(), 0.25f, 0.01f);
    // The volume is the slider's position scaled by volumeMusicMax, and it is this scaled number
    // that is saved, not the position.
    EXPECT_NEAR(audio->volumeMusic, 0.25f * audio->volumeMusicMax, 0.005f);
    Tap(PanelPart("Card/DoneButton"));

    // Reopening makes the value come back from disk. A missing key would read as -1 and fail the
    // check.
    PrefStore::Close();
    ASSERT_TRUE(PrefStore::Open());
    EXPECT_NEAR(PrefStore::GetFloat("volumeMusic", -1), 0.25f * audio->volumeMusicMax, 0.005f);
}

// A morning after a purchase: the demonstration of what is new waits with its own title and button.
class SettingsOverTheDemo : public SettingsInPlayScene {
    void BeforeBuild() override { PrefStore::SetInt("PurchaseToday", 1); }
};

TEST_P(SettingsOverTheDemo, TheSettingsOpenInFrontOfTheDemonstration) {
    GameObject* demo = At("Overlay/PurchaseDemo");
    ASSERT_TRUE(demo && demo->activeSelf()) << "the demonstration did not start";
    Step(3);
    Tap(GetParam().gear);
    Step(1.2f);
    PausePanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // Sibling indexes can be compared only under one parent, so this has to hold before the order
    // below means anything.
    ASSERT_EQ(demo->transform.parent(), panel->transform.parent());
    // Drawn in child order: the demonstration's title and button must not show over the settings.
    EXPECT_LT(demo->transform.GetSiblingIndex(), panel->transform.GetSiblingIndex());
}

INSTANTIATE_TEST_SUITE_P(Cafe, SettingsOverTheDemo, ::testing::Values(kPlayScenes[1]),
                         [](const auto& info) { return std::string(info.param.name); });

// gtest builds the test's name from this string, so a new scene needs a unique name of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(PlayScenes, SettingsInPlayScene, ::testing::ValuesIn(kPlayScenes),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
