/*
 * Keeps the volume controls and the haptics switch in step with their managers, and stops game
 * time while the panel is open. Each volume has one method that sets slider, off mark and audio
 * manager together; slider moves, mute clicks and the stored volumes read at start all pass
 * through it. Bind has to run before Start, which uses the sliders and buttons without checking
 * them. Opening and closing go through PauseOn and PauseOff, which tell the OnPause listeners, and
 * then slide the panel.
 */
#include "shell/PausePanel.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInspect.h"
#include "shell/AudioManager.h"
#include "shell/Tweening.h"
#include "shell/VibrationManager.h"

namespace {
constexpr float kMuteBelow = 0.05f;

nlohmann::json ToJson(Vector3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
}  // namespace

void PausePanel::Bind(const Parts& parts) {
    // The settings cannot be shown or changed without these.
    assert(parts.musicSlider && parts.soundSlider && parts.musicButton && parts.musicOff && parts.soundButton);
    assert(parts.soundOff && parts.vibrationButton && parts.vibrationOff);
    musicSlider = parts.musicSlider;
    soundSlider = parts.soundSlider;
    musicButton = parts.musicButton;
    musicOff_ = parts.musicOff;
    soundButton = parts.soundButton;
    soundOff_ = parts.soundOff;
    vibrationButton = parts.vibrationButton;
    vibrationOff_ = parts.vibrationOff;
}

// The resting place is wherever the panel stands now, so it has to be in its hidden position when
// this runs.
void PausePanel::Awake() { hiddenPos = transform.position(); }

GameObject* PausePanel::OffMark(const Button* button) const {
    if (button == musicButton.get()) return musicOff_.get();
    if (button == soundButton.get()) return soundOff_.get();
    if (button == vibrationButton.get()) return vibrationOff_.get();
    return nullptr;
}

void PausePanel::SetOffMark(const Button* button, bool shown) {
    if (GameObject* mark = OffMark(button)) mark->SetActive(shown);
}

void PausePanel::Start() {
    // Clearing first leaves this panel's handler as the only one on each control.
    soundSlider->onValueChanged.RemoveAllListeners();
    soundSlider->onValueChanged.AddListener(this, &PausePanel::AdjustFXVolume);
    musicSlider->onValueChanged.RemoveAllListeners();
    musicSlider->onValueChanged.AddListener(this, &PausePanel::AdjustMusicVolume);
    soundButton->onClick.RemoveAllListeners();
    soundButton->onClick.AddListener(this, &PausePanel::SwitchFX);
    musicButton->onClick.RemoveAllListeners();
    musicButton->onClick.AddListener(this, &PausePanel::SwitchMusic);
    vibrationButton->onClick.RemoveAllListeners();
    vibrationButton->onClick.AddListener(this, &PausePanel::SwitchVibration);
    VibrationManager* haptics = VibrationManager::vibrationManager.get();
    // With no vibration manager the mark stays hidden.
    SetOffMark(vibrationButton, haptics && !haptics->GetVibState());
    Input::onKey.AddForLifeOf(this, &PausePanel::OnKey);
    if (AudioManager* audio = AudioManager::audioManager.get()) {
        // Taking the same path as a slider move also writes the value back, so a stored volume of
        // 0.03 becomes 0 in the manager.
        AdjustFXVolume(audio->GetFxVolumeNormalized());
        AdjustMusicVolume(audio->GetMusicVolumeNormalized());
    }
}

// A phone's back key (and, in the browser, the back gesture) opens the panel, and closes it again.
void PausePanel::OnKey(const std::string& key) {
    if (key != "AC Back" || !gameObject.activeInHierarchy()) return;
    if (paused_) HidePanel();
    else ShowPanel();
}

void PausePanel::AdjustFXVolume(float fx) {
    // This method is the slider's own change handler; setting the value with a notification would
    // call it again.
    soundSlider->SetValueWithoutNotify(fx);
    SetOffMark(soundButton, fx < kMuteBelow);
    if (AudioManager* audio = AudioManager::audioManager.get()) audio->AdjustFXVolume(fx < kMuteBelow ? 0 : fx);
}

void PausePanel::AdjustMusicVolume(float music) {
    musicSlider->SetValueWithoutNotify(music);
    SetOffMark(musicButton, music < kMuteBelow);
    if (AudioManager* audio = AudioManager::audioManager.get())
        audio->AdjustMusicVolume(music < kMuteBelow ? 0 : music);
}

void PausePanel::SwitchFX() {
    GameObject* mark = OffMark(soundButton);
    // The mark itself is the mute state. The earlier volume is not remembered: from 0.3 one click
    // gives 0 and the next gives 1.
    AdjustFXVolume(mark && mark->activeSelf() ? 1.f : 0.f);
}

void PausePanel::SwitchMusic() {
    GameObject* mark = OffMark(musicButton);
    AdjustMusicVolume(mark && mark->activeSelf() ? 1.f : 0.f);
}

void PausePanel::SwitchVibration() {
    VibrationManager* haptics = VibrationManager::vibrationManager.get();
    if (!haptics) return;
    bool on = !haptics->GetVibState();
    haptics->SetVibState(on ? 1 : 0);
    SetOffMark(vibrationButton, !on);
}

void PausePanel::PauseOn() {
    // Listeners run before the time scale changes, so they should go by the argument and not by
    // Time::timeScale.
    OnPause.Invoke(true);
    Time::timeScale = 0;
    paused_ = true;
}

void PausePanel::PauseOff() {
    OnPause.Invoke(false);
    Time::timeScale = 1;
    paused_ = false;
}

// A panel that goes with its scene while open takes its pause along: the next scene starts with
// time running. (A full-screen ad's freeze belongs to the ad manager and outlives the change.)
void PausePanel::OnDestroy() {
    // A closed panel leaves the scale alone, since a freeze then belongs to someone else.
    if (paused_) Time::timeScale = 1;
}

void PausePanel::ShowPanel() {
    PauseOn();
    Tweening::LocalMove(transform, {0, 0, 0}, 1, true);
}

void PausePanel::HidePanel() {
    PauseOff();
    // The hidden place was recorded as a world position, hence Move here, while ShowPanel slides
    // to the parent's origin with LocalMove.
    Tweening::Move(transform, hiddenPos, 1, true);
}

void PausePanel::Inspect(nlohmann::json& out) const {
    out["hiddenPos"] = ToJson(hiddenPos);
    out["musicSlider"] = UiInspect::PathOf(musicSlider.get());
    out["soundSlider"] = UiInspect::PathOf(soundSlider.get());
    out["musicButton"] = UiInspect::PathOf(musicButton.get());
    out["soundButton"] = UiInspect::PathOf(soundButton.get());
    out["vibrationButton"] = UiInspect::PathOf(vibrationButton.get());
    out["OnPause"] = OnPause.Count();
}
