/*
 * Drives the pause panel's switches, its slide in and out, and the music that follows scene
 * changes, all in-process and without a screen. The fixture registers empty scenes and builds a
 * panel by hand; tests then act through slider values, button clicks and pushed keys. Results are
 * read back from the live managers, the saved values in PrefStore and the "Off" marks on the
 * buttons. A saved value that a manager should pick up is written before that manager is created.
 * Time passes only through Step and StepSeconds.
 */
#include "ShellScene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Slider.h"
#include "shell/AudioManager.h"
#include "shell/PausePanel.h"
#include "shell/VibrationManager.h"

namespace {
struct SettingsScene : ShellScene {
    void SetUp() override {
        // The base comes first: it installs the tweens and empties the store before a scene is
        // loaded.
        ShellScene::SetUp();
        SceneManager::Register(1, "Start", [] {});
        SceneManager::Register(2, "TileMatch", [] {});
        SceneManager::Register(3, "Cafe", [] {});
        SceneManager::LoadSceneImmediate(1);
    }
    // Builds one switch: an image, an icon and an "Off" mark that starts hidden. The results leave
    // through references, so a call can fill the fields of Parts directly. The child must keep the
    // name "Off", because OffShown finds it by that name.
    static void MakeButton(const char* name, Transform& parent, Button*& button, GameObject*& off) {
        GameObject* g = GameObject::Create(name, &parent);
        g->AddComponent<Image>();
        GameObject::Create("Icon", &g->transform);
        off = GameObject::Create("Off", &g->transform);
        off->SetActive(false);
        button = g->AddComponent<Button>();
    }
    // Places the panel 3000 units below its shown position of y = 0, then binds the parts before
    // the first frame runs, so the panel never runs a frame without them.
    PausePanel* MakePanel() {
        GameObject* g = GameObject::Create("PausePanel");
        g->transform.localPosition = {0, -3000, 0};
        auto* panel = g->AddComponent<PausePanel>();
        PausePanel::Parts parts;
        parts.musicSlider = GameObject::Create("MusicSlider", &g->transform)->AddComponent<Slider>();
        parts.soundSlider = GameObject::Create("SoundSlider", &g->transform)->AddComponent<Slider>();
        MakeButton("MusicButton", g->transform, parts.musicButton, parts.musicOff);
        MakeButton("SoundButton", g->transform, parts.soundButton, parts.soundOff);
        MakeButton("VibrationButton", g->transform, parts.vibrationButton, parts.vibrationOff);
        panel->Bind(parts);
        Step();
        return panel;
    }
    static bool OffShown(Button* b) { return b->transform.Find("Off")->gameObject.activeSelf(); }
};
}  // namespace

TEST_F(SettingsScene, ASliderBelowTheThresholdMutesAndTheButtonRestoresFullVolume) {
    AudioManager* audio = AudioManager::Ensure();
    VibrationManager::Ensure();
    PausePanel* panel = MakePanel();
    EXPECT_FALSE(OffShown(panel->musicButton));

    // The slider value 0.04 must be saved as exactly 0, not as a small scaled volume. The -1
    // default below tells a saved 0 from a key that was never written.
    panel->musicSlider->SetValue(0.04f);
    EXPECT_TRUE(OffShown(panel->musicButton));
    EXPECT_EQ(PrefStore::GetFloat("volumeMusic", -1), 0.f);
    EXPECT_EQ(audio->volumeMusic, 0.f);

    // One click undoes the mute: it saves the top music volume and moves the slider back to 1. The
    // slider runs up to 1 while the volume has its own maximum.
    panel->musicButton->onClick.Invoke();
    EXPECT_FALSE(OffShown(panel->musicButton));
    EXPECT_FLOAT_EQ(PrefStore::GetFloat("volumeMusic", -1), audio->volumeMusicMax);
    EXPECT_FLOAT_EQ(panel->musicSlider->value(), 1.f);

    // Half the slider is saved as 0.15, which fits a top effects volume of 0.3: 0.5 * 0.3 = 0.15.
    panel->soundSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(PrefStore::GetFloat("volumeFX", -1), 0.15f);
    EXPECT_FALSE(OffShown(panel->soundButton));
}

TEST_F(SettingsScene, HapticsSwitchIsSavedAndSilencesEveryPreset) {
    VibrationManager* haptics = VibrationManager::Ensure();
    PausePanel* panel = MakePanel();
    panel->vibrationButton->onClick.Invoke();
    EXPECT_EQ(PrefStore::GetInt("VibState", -1), 0);
    EXPECT_TRUE(OffShown(panel->vibrationButton));
    EXPECT_FALSE(haptics->GetVibState());
    // The reset drops the managers and the panel but keeps the store, so the next manager can
    // learn the switch only from the saved 0.
    Engine::Reset();
    // A later run reads the switch back.
    VibrationManager* again = VibrationManager::Ensure();
    EXPECT_EQ(again->vibState, 0);
}

TEST_F(SettingsScene, PausingStopsGameTimeAndTheSettingsPanelStillMoves) {
    PausePanel* panel = MakePanel();
    std::vector<bool> pauses;
    // OnPause is static and the handler writes to a local vector, so it is disconnected by hand
    // before the test ends.
    Connection onPause = PausePanel::OnPause.Add([&](bool p) { pauses.push_back(p); });
    panel->ShowPanel();
    EXPECT_EQ(Time::timeScale, 0);
    // The time scale is 0 during these frames, so the slide to y = 0 can't depend on scaled game
    // time.
    StepSeconds(1.2f);
    EXPECT_NEAR(panel->transform.localPosition.y, 0, 0.5f);
    panel->HidePanel();
    StepSeconds(1.2f);
    onPause.Disconnect();
    EXPECT_EQ(Time::timeScale, 1);
    // The panel has no parent, so its world position here equals the local one checked above.
    EXPECT_NEAR(panel->transform.position().y, -3000, 0.5f);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(SettingsScene, TheBackKeyOpensThePanelAndClosesItAgainAndOtherKeysDoNot) {
    Input::Install();
    PausePanel* panel = MakePanel();
    // Near names must not count: "Back" is only a part of the expected "AC Back".
    for (const char* key : {"Escape", "Return", "Back"}) {
        Input::PushKey(key);
        Step();
        EXPECT_EQ(Time::timeScale, 1) << key;
    }
    Input::PushKey("AC Back");
    Step();
    EXPECT_EQ(Time::timeScale, 0);
    // Lets the slide in finish before the second press. That press must restore the time scale
    // within one frame, without waiting for the slide out.
    StepSeconds(1.2f);
    EXPECT_NEAR(panel->transform.localPosition.y, 0, 0.5f);
    Input::PushKey("AC Back");
    Step();
    EXPECT_EQ(Time::timeScale, 1);
    // A panel that is not in play (its screen hidden) leaves the key alone.
    panel->gameObject.SetActive(false);
    Input::PushKey("AC Back");
    Step();
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(SettingsScene, MutedMusicStaysSilentThroughTheSwapToACafeTrack) {
    PrefStore::SetFloat("volumeMusic", 0);
    AudioManager* audio = AudioManager::Ensure();
    Step();
    EXPECT_EQ(audio->musicSource.clip, audio->audioClipMenu);
    SceneManager::LoadSceneImmediate(3);
    float loudest = 0;
    for (int i = 0; i < 150; ++i) {
        Step();
        // Frames 0 to 60 are skipped and the other 89 are sampled one by one, so a short burst of
        // sound during the fade would be caught, not just the final volume.
        if (i > 60) loudest = std::max(loudest, audio->musicSource.volume);
    }
    EXPECT_EQ(loudest, 0.f);
    // The clip must have changed, or the silence would prove nothing about the swap.
    EXPECT_NE(std::find(audio->audioClipsCafe.begin(), audio->audioClipsCafe.end(), audio->musicSource.clip),
              audio->audioClipsCafe.end());
}

TEST_F(SettingsScene, TheSwapPicksTileMatchTracksAndReturningToTheStartKeepsTheMusic) {
    AudioManager* audio = AudioManager::Ensure();
    Step();
    SceneManager::LoadSceneImmediate(2);
    // Three seconds cover the fade out, the change of clip and the fade in, so the volume is back
    // at its target below.
    StepSeconds(3);
    std::string track = audio->musicSource.clip;
    EXPECT_NE(std::find(audio->audioClipsMahjong.begin(), audio->audioClipsMahjong.end(), track),
              audio->audioClipsMahjong.end());
    EXPECT_FLOAT_EQ(audio->musicSource.volume, audio->volumeMusic);
    bool wasCafe = audio->isCafe;
    SceneManager::LoadSceneImmediate(1);
    StepSeconds(3);
    EXPECT_EQ(audio->musicSource.clip, track);
    EXPECT_EQ(audio->isCafe, wasCafe);
    EXPECT_EQ(AudioManager::audioManager.get(), audio);  // it survived both changes
}

TEST_F(SettingsScene, ADamagedSavedVolumeReadsInsideItsRangeAndTheSwapStillEnds) {
    struct Case {
        float saved;
        bool full;  // read as the top of the range, else as silence
    };
    // Ordered comparisons with NaN are false, so what a clamp makes of it depends on how it is
    // written; the table pins it to full volume. Negative values, down to minus infinity, read as
    // silence.
    const Case cases[] = {{std::numeric_limits<float>::infinity(), true},
                          {1e30f, true},
                          {std::numeric_limits<float>::quiet_NaN(), true},
                          {-1, false},
                          {-std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases) {
        // Each case starts like a test of its own, with the engine reset and the store emptied.
        // The base SetUp is called directly, so scene 1 is not registered again; only scenes 2 and
        // 3 are loaded here.
        reset.Run();
        ShellScene::SetUp();
        SceneManager::Register(2, "TileMatch", [] {});
        SceneManager::Register(3, "Cafe", [] {});
        PrefStore::SetFloat("volumeMusic", c.saved);
        PrefStore::SetFloat("volumeFX", c.saved);
        AudioManager* audio = AudioManager::Ensure();
        Step();
        EXPECT_FLOAT_EQ(audio->volumeMusic, c.full ? audio->volumeMusicMax : 0) << c.saved;
        EXPECT_FLOAT_EQ(audio->volumeFX, c.full ? audio->volumeFXMax : 0) << c.saved;
        // The fade into the cafe's track reaches the volume and stops; the next swap fades out again.
        SceneManager::LoadSceneImmediate(3);
        StepSeconds(4);
        EXPECT_FLOAT_EQ(audio->musicSource.volume, audio->volumeMusic) << c.saved;
        SceneManager::LoadSceneImmediate(2);
        StepSeconds(6);
        // Finding a tile-match track shows that the second swap got past its fade out.
        EXPECT_NE(std::find(audio->audioClipsMahjong.begin(), audio->audioClipsMahjong.end(), audio->musicSource.clip),
                  audio->audioClipsMahjong.end())
            << c.saved;
    }
}
