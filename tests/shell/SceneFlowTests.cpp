/*
 * Runs whole scene changes: curtain transitions, the start screen's choice of scene, the loading
 * messages and what a scene change does to a pause. The fixture registers five scenes that hold
 * only a marker, so a test can tell from the active build index where it has arrived. A test loads
 * its first scene at once, creates the bare screen or panel it needs, and steps frames until the
 * loader has settled. The loader outlives the scenes, and several tests send the same one through
 * transition after transition.
 */
#include "ShellScene.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/LoadingScene.h"
#include "shell/PausePanel.h"
#include "shell/SceneLoader.h"
#include "shell/StartScene.h"

namespace {
struct SceneFlow : ShellScene {
    void SetUp() override {
        ShellScene::SetUp();
        // In the tests below index 1 is the start screen, 2 the tile match and 3 the cafe. The
        // callback copies i, since it runs long after the loop has ended.
        for (int i = 0; i <= 4; ++i)
            SceneManager::Register(i, "Scene" + std::to_string(i),
                                   [i] { GameObject::Create("Marker" + std::to_string(i)); });
    }
    static int Active() {
        Scene* s = SceneManager::GetActiveScene();
        // -1 matches no registered scene, so a missing one fails the index checks.
        return s ? s->buildIndex : -1;
    }
    // Waits for the loader's flag as well as the scene manager's own load. The limit of 600 frames
    // keeps a stuck load from hanging the run; the caller's checks then fail. The curtain may
    // still be opening on return, so tests that look at it step another second.
    static void StepUntilSettled(SceneLoader* loader) {
        for (int i = 0; i < 600 && (loader->loading || SceneManager::IsLoading()); ++i) Step();
        Step(5);
    }
    // A start screen of bare counters, for a test about where Play leads.
    static StartScene* BareStartScreen() {
        GameObject* root = GameObject::Create("Start");
        auto* start = root->AddComponent<StartScene>();
        StartScene::Parts parts;
        parts.dayCounter = GameObject::Create("Day", &root->transform)->AddComponent<Text>();
        parts.levelBadge = GameObject::Create("Level", &root->transform);
        parts.levelCounter = parts.levelBadge->AddComponent<Text>();
        parts.uiGroup = root->AddComponent<CanvasGroup>();
        // Bound before the first step, so the screen starts with its parts in place.
        start->Bind(parts);
        return start;
    }
    static PausePanel* BarePausePanel() {
        GameObject* root = GameObject::Create("PausePanel");
        auto* panel = root->AddComponent<PausePanel>();
        // Takes both pointers by reference, so each call fills one pair of fields in `parts`.
        auto channel = [root](const char* name, Button*& button, GameObject*& off) {
            button = GameObject::Create(name, &root->transform)->AddComponent<Button>();
            off = GameObject::Create("Off", &button->transform);
        };
        PausePanel::Parts parts;
        channel("MusicButton", parts.musicButton, parts.musicOff);
        channel("SoundButton", parts.soundButton, parts.soundOff);
        channel("VibrationButton", parts.vibrationButton, parts.vibrationOff);
        parts.musicSlider = GameObject::Create("MusicSlider", &root->transform)->AddComponent<Slider>();
        parts.soundSlider = GameObject::Create("SoundSlider", &root->transform)->AddComponent<Slider>();
        panel->Bind(parts);
        return panel;
    }
};
}  // namespace

TEST_F(SceneFlow, ASecondTransitionWhileTheCurtainClosesIsIgnored) {
    SceneManager::LoadSceneImmediate(1);
    SceneLoader* loader = SceneLoader::Ensure();
    int attempts = 0;
    SceneLoader::interstitialAttempt = [&] { ++attempts; };
    loader->TransitionIn(SceneId::Cafe);
    Step(3);
    // Asked for while the first transition is still under way: the cafe stays the target, and no
    // second interstitial is attempted.
    loader->TransitionIn(SceneId::TileMatch);
    StepUntilSettled(loader);
    EXPECT_EQ(Active(), 3);
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(loader->loading);
    // The curtain survived and opens the next transition as well.
    loader->TransitionIn(SceneId::TileMatch);
    StepUntilSettled(loader);
    EXPECT_EQ(Active(), 2);
    // The same loader is still registered after two scene changes; it was not replaced by a new
    // one.
    EXPECT_EQ(SceneLoader::sceneLoader.get(), loader);
}

TEST_F(SceneFlow, TheCurtainStaysClosedOnTheNewSceneUntilItsPicturesAreMadeAndTheGateAgrees) {
    // The gate stands for a replay's recorded frame; headless, the window has no pictures to make.
    struct Case {
        int openOnAsk;  // 0: the gate never agrees
    };
    // The gate agrees at the first ask, at the sixth, or not at all. In the last case the loader
    // gives up waiting and opens after 90 asks.
    for (Case c : {Case{1}, Case{6}, Case{0}}) {
        SceneManager::LoadSceneImmediate(1);
        SceneLoader* loader = SceneLoader::Ensure();
        int asked = 0;
        SceneManager::preloadGate = [&asked, c](bool ready) {
            ++asked;
            EXPECT_TRUE(ready);
            return c.openOnAsk > 0 && asked >= c.openOnAsk;
        };
        loader->TransitionIn(SceneId::Cafe);
        // Stops at the first ask, so `asked` is 1 from here on.
        for (int i = 0; i < 600 && asked == 0; ++i) Step();
        EXPECT_EQ(Active(), BuildIndex(SceneId::Cafe)) << c.openOnAsk;
        // The flag falls when the load is done, although the curtain is still closed.
        EXPECT_FALSE(loader->loading);
        // One ask is already used up above: agreeing at the sixth leaves 6 - 1 = 5 closed frames,
        // and never agreeing leaves 90 - 1 = 89.
        const int closedFor = c.openOnAsk > 0 ? c.openOnAsk - 1 : 89;
        for (int i = 0; i < closedFor; ++i) {
            EXPECT_NEAR(loader->transform.localPosition.y, 0, 0.5f) << c.openOnAsk << " frame " << i;
            Step();
        }
        StepSeconds(1);
        // The gate refers to this round's `asked`, so it is removed before that variable goes
        // away.
        SceneManager::preloadGate = nullptr;
        // The count also shows that the asking stops once the curtain opens, even though a full
        // second has passed since.
        EXPECT_EQ(asked, c.openOnAsk > 0 ? c.openOnAsk : 90);
        EXPECT_GT(loader->transform.localPosition.y, 1000) << c.openOnAsk;
    }
}

TEST_F(SceneFlow, PlayRoutesByDayAndTileMatchCompletion) {
    struct Case {
        bool hasDay;
        int mahjongCompleted;
        int target;
    };
    // Without a saved day Play leads to scene 4, whatever the completion flag says. With one, the
    // flag decides: 0 leads to the tile match, 1 to the cafe.
    const Case cases[] = {{false, 0, 4}, {false, 1, 4}, {true, 0, 2}, {true, 1, 3}};
    for (const auto& c : cases) {
        // Clears what earlier rounds stored, so that a case without a day really has none.
        PrefStore::DeleteAll();
        if (c.hasDay) PrefStore::SetInt("Day", 5);
        PrefStore::SetInt("MahjongCompleted", c.mahjongCompleted);
        SceneManager::LoadSceneImmediate(1);
        StartScene* start = BareStartScreen();
        Step();
        start->Play();
        StepUntilSettled(SceneLoader::sceneLoader.get());
        EXPECT_EQ(Active(), c.target) << "Day " << c.hasDay << " MahjongCompleted " << c.mahjongCompleted;
    }
}

TEST_F(SceneFlow, ANewPlayersStartScreenWipesStaleKeysAndHidesTheControls) {
    // No "Day" is saved, which makes this a new player; the keys set here are leftovers that the
    // start screen has to remove.
    PrefStore::SetInt("Coins", 500);
    PrefStore::SetInt("TutorMahjongLevel", 2);
    SceneManager::LoadSceneImmediate(1);
    GameObject* root = GameObject::Create("Start");
    auto* start = root->AddComponent<StartScene>();
    GameObject* frame = GameObject::Create("Counters", &root->transform);
    StartScene::Parts parts;
    parts.dayCounter = GameObject::Create("Day", &frame->transform)->AddComponent<Text>();
    GameObject* badge = GameObject::Create("Level", &frame->transform);
    // Placed off centre, so an x of 0 later can only come from the start screen moving the badge.
    badge->transform.localPosition = {200, 0, 0};
    parts.levelBadge = badge;
    parts.levelCounter = badge->AddComponent<Text>();
    parts.uiGroup = root->AddComponent<CanvasGroup>();
    start->Bind(parts);
    Step();
    EXPECT_EQ(start->dayCounter->text, "");
    EXPECT_EQ(start->levelCounter->text, "1");
    EXPECT_FALSE(PrefStore::HasKey("Coins"));
    EXPECT_FALSE(PrefStore::HasKey("TutorMahjongLevel"));
    EXPECT_EQ(badge->transform.localPosition.x, 0);
    EXPECT_EQ(start->uiGroup->alpha, 0);
    // Alpha only makes the controls invisible; these two flags keep the unseen buttons from taking
    // touches.
    EXPECT_FALSE(start->uiGroup->interactable);
    EXPECT_FALSE(start->uiGroup->blocksRaycasts);
}

TEST_F(SceneFlow, ReturningPlayerSeesDayAndLevel) {
    PrefStore::SetInt("Day", 7);
    PrefStore::SetInt("Level", 4);
    SceneManager::LoadSceneImmediate(1);
    StartScene* start = BareStartScreen();
    Step();
    EXPECT_EQ(start->dayCounter->text, "Day 7");
    EXPECT_EQ(start->levelCounter->text, "4");
    // The wipe is for new players only: a saved day must survive the start.
    EXPECT_TRUE(PrefStore::HasKey("Day"));
}

TEST_F(SceneFlow, LoadingShowsItsMessagesByIndexAndNeverPastTheLast) {
    // With a single message the first is also the last, which catches an index that runs one too
    // far.
    for (size_t count : {1u, 2u, 4u}) {
        SceneManager::LoadSceneImmediate(0);
        Ref<LoadingScene> loading = GameObject::Create("Loading")->AddComponent<LoadingScene>();
        loading->progressText = GameObject::Create("Text")->AddComponent<Text>();
        loading->progressBar = GameObject::Create("Bar")->AddComponent<Image>();
        for (size_t i = 0; i < count; ++i) loading->progressMessages.push_back("m" + std::to_string(i));
        Step();
        EXPECT_EQ(loading->progressText->text, "m0");
        std::vector<std::string> shown;
        // Read in the render phase of each frame, before the start screen replaces this scene.
        static Ref<LoadingScene> watched;
        // The hook is added once and serves all rounds, so it reaches the current round through
        // these statics instead of capturing its locals.
        static std::vector<std::string>* texts = nullptr;
        static float fill = 0;
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            Engine::AddPhaseHook(Engine::Phase::Render, [] {
                // The reference turns empty when the start screen replaces the scene, and `texts`
                // is null between rounds.
                if (!watched || !texts) return;
                // Records a text only when it changes, so `shown` lists the messages in order
                // without repeats.
                if (texts->empty() || texts->back() != watched->progressText->text)
                    texts->push_back(watched->progressText->text);
                // Overwritten each frame, so it ends as the fill of the last frame in which the
                // loading scene was drawn.
                fill = watched->progressBar->fillAmount;
            });
        }
        watched = loading.get();
        texts = &shown;
        for (int i = 0; i < 300 && Active() == 0; ++i) Step();
        // `shown` ends with this round, so the hook must let go of it first.
        texts = nullptr;
        std::string last = shown.back();
        // The digits after the "m" are the message's index: with 4 messages "m3" is the highest
        // allowed.
        for (const auto& m : shown) EXPECT_LT(std::stoul(m.substr(1)), count);
        EXPECT_EQ(Active(), 1) << count;
        EXPECT_EQ(last, "m" + std::to_string(count - 1)) << count;
        EXPECT_EQ(fill, 1.f);
    }
}

TEST_F(SceneFlow, TheSettingsPanelOpenedWhileTheCurtainClosesNeitherStopsTheLoadNorTheNextScene) {
    // The player taps Play and then the gear before the curtain has closed.
    for (int tapAfter : {1, 10, 25}) {
        SceneManager::LoadSceneImmediate(1);
        SceneLoader* loader = SceneLoader::Ensure();
        PausePanel* panel = BarePausePanel();
        loader->TransitionIn(SceneId::Cafe);
        Step(tapAfter);
        panel->ShowPanel();
        // Game time is stopped from here on, so the transition can finish only if it does not
        // depend on it.
        ASSERT_EQ(Time::timeScale, 0);
        StepUntilSettled(loader);
        EXPECT_EQ(Active(), 3) << tapAfter;
        EXPECT_FALSE(loader->loading);
        // Nobody closed the panel; the scene change itself has to lift the pause.
        EXPECT_EQ(Time::timeScale, 1) << "a scene starts with time running";
        // The curtain has opened again.
        StepSeconds(1);
        EXPECT_GT(loader->transform.localPosition.y, 1000) << tapAfter;
    }
}

TEST_F(SceneFlow, ADirectLoadWhileTheCurtainIsClosedLeavesTheLoaderWorking) {
    SceneManager::LoadSceneImmediate(1);
    SceneLoader* loader = SceneLoader::Ensure();
    // The same loader goes through all three rounds, so each interruption has to leave it fit for
    // the next.
    for (int loadAfter : {1, 20, 40}) {
        loader->TransitionIn(SceneId::Cafe);
        Step(loadAfter);
        // The driver's `load` (or any direct load) frees the transition's operation.
        SceneManager::LoadSceneImmediate(2);
        StepUntilSettled(loader);
        // The direct load wins: the interrupted transition must not bring up the cafe afterwards.
        EXPECT_EQ(Active(), 2) << loadAfter;
        EXPECT_FALSE(loader->loading) << loadAfter;
        StepSeconds(1);
        EXPECT_GT(loader->transform.localPosition.y, 1000) << "the curtain opened on the loaded scene";
        // Shows that the loader accepts a new transition, and returns to scene 1, where the next
        // round begins.
        loader->TransitionIn(SceneId::Start);
        StepUntilSettled(loader);
        EXPECT_EQ(Active(), 1);
    }
}

TEST_F(SceneFlow, APauseDoesNotOutliveItsScene) {
    SceneManager::LoadSceneImmediate(1);
    BarePausePanel()->ShowPanel();
    ASSERT_EQ(Time::timeScale, 0);
    SceneManager::LoadSceneImmediate(2);
    EXPECT_EQ(Time::timeScale, 1);

    BarePausePanel()->ShowPanel();
    // The same rule for a queued load, which takes effect during the next step rather than inside
    // the call.
    SceneManager::LoadScene(3);
    Step();
    EXPECT_EQ(Active(), 3);
    EXPECT_EQ(Time::timeScale, 1);

    // A closed panel leaves the time scale to whoever set it last (a full-screen ad, say).
    PausePanel* panel = BarePausePanel();
    panel->ShowPanel();
    panel->HidePanel();
    Time::timeScale = 0;
    // The scale stays 0 because the panel was already closed. If each load simply set it back to
    // 1, a pause held by something else would be lost here.
    SceneManager::LoadSceneImmediate(2);
    EXPECT_EQ(Time::timeScale, 0);
}
