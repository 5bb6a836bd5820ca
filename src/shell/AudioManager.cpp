/*
 * Runs the music and effects of the whole game from one component that survives scene loads. Awake
 * settles which instance is the manager and fills its track lists; Start reads the saved volumes,
 * subscribes to scene changes and button clicks, and starts the menu track. Each later scene load,
 * except that of the start screen, starts a MusicSwap routine that fades out, changes track and
 * fades in. Calls into Audio are skipped while it is not initialised, but clips and volumes are
 * still tracked, so the state stays readable through Inspect.
 */
#include "shell/AudioManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "shell/PrefKeys.h"
#include "shell/SceneId.h"

// Each entry maps a name to a sound of the same name. A caller's name must match one exactly, or
// PlayEffect stays silent.
std::vector<AudioManager::SFX> AudioManager::DefaultEffects() {
    const char* names[] = {
        "Bells",          "Coins",         "LevelCompleteCafe", "Buy",         "ItemUnlock",      "TileTap",
        "TileCombo",      "LevelComplete", "LevelLose",         "BonusPicked", "BonusToBackPack", "BoosterBoomerang",
        "BoosterShuffle", "BoosterEraser", "BoosterDenied",     "Deny",        "RouletteTick",    "RouletteWin",
        "ButtonClick",    "TileToTray",    "AchievementReached"};
    std::vector<SFX> out;
    for (const char* name : names) out.push_back({name, name});
    // The cafe's steps: a machine starts, a product is ready, something moves, a meal is served, a tip.
    for (const char* name : {"CookStart", "ProductReady", "ItemMove", "MealServed", "Tip"}) out.push_back({name, name});
    // The end panel's reward slots ring one step higher each: "BonusPicked1", "BonusPicked2"...
    for (int k = 1; k <= 12; ++k) out.push_back({"BonusPicked" + std::to_string(k), "BonusPicked" + std::to_string(k)});
    return out;
}

AudioManager* AudioManager::Ensure() {
    // A manager already being destroyed does not count as live, so a new one is made instead of
    // returning one about to vanish.
    if (audioManager && !audioManager->IsDestroying()) return audioManager.get();
    GameObject* root = GameObject::Create("AudioManager");
    return root->AddComponent<AudioManager>();
}

void AudioManager::Awake() {
    // A second manager removes its whole root object and leaves before setting registered_, so its
    // Start would do nothing: no second subscription and no restarted menu music.
    if (audioManager && audioManager.get() != this) {
        GameObject::Destroy(&transform.root()->gameObject);
        return;
    }
    audioManager = this;
    registered_ = true;
    SceneManager::DontDestroyOnLoad(&transform.root()->gameObject);
    // Lists that were filled beforehand are kept. Empty track lists take the engine's music
    // groups, and the built-in names come last, so both lists end up non-empty.
    if (effects.empty()) effects = DefaultEffects();
    if (Audio::IsInitialised()) {
        if (audioClipsMahjong.empty()) audioClipsMahjong = Audio::MusicGroup("tileMatch");
        if (audioClipsCafe.empty()) audioClipsCafe = Audio::MusicGroup("cafe");
        if (auto menu = Audio::MusicGroup("menu"); !menu.empty()) audioClipMenu = menu.front();
    }
    if (audioClipsMahjong.empty()) audioClipsMahjong = {"TileTheme1", "TileTheme2"};
    if (audioClipsCafe.empty()) audioClipsCafe = {"CafeTheme1", "CafeTheme2"};
}

void AudioManager::Start() {
    if (!registered_) return;
    volumeMusic = SavedVolume(PrefKeys::volumeMusic, volumeMusicMax);
    volumeFX = SavedVolume(PrefKeys::volumeFX, volumeFXMax);
    SceneManager::sceneLoaded.AddForLifeOf(this, &AudioManager::ActiveSceneChanged);
    // Every button of every scene answers a press with the same soft click.
    Button::onAnyClick.AddForLifeOf(this, [this] { PlayEffect("ButtonClick"); });
    musicSource.clip = audioClipMenu;
    if (Audio::IsInitialised()) {
        Audio::PlayMusic(audioClipMenu, musicSource.volume, true);
    }
}

float AudioManager::SavedVolume(const char* key, float most) {
    // A damaged save's volume (NaN, infinite, negative) would keep a fade running for ever.
    const float saved = PrefStore::GetFloat(key, most);
    // The negated test also catches NaN, which fails every comparison: NaN gives `most`, while
    // -0.1 gives 0. Infinity passes on to the min below and becomes `most`.
    if (!(saved >= 0)) return saved < 0 ? 0 : most;
    return std::min(saved, most);
}

void AudioManager::SetMusicPlayerVolume(float volume) {
    musicSource.volume = volume;
    if (Audio::IsInitialised()) Audio::SetMusicVolume(volume);
}

void AudioManager::ActiveSceneChanged(int buildIndex) {
    // Going back to the start screen leaves the current track playing.
    if (buildIndex == BuildIndex(SceneId::Start)) return;
    isCafe = !isCafe;
    StartRoutine(MusicSwap(buildIndex));
}

Routine AudioManager::MusicSwap(int buildIndex) {
    // Each round waits two fixed steps and moves the volume by one fixedDeltaTime, so it changes
    // by 0.5 per second: fading out from 0.3 takes about 0.6 seconds.
    while (musicSource.volume > 0) {
        co_await Wait::FixedStep();
        co_await Wait::FixedStep();
        SetMusicPlayerVolume(std::max(0.f, musicSource.volume - Time::fixedDeltaTime));
    }
    co_await Wait::Seconds(1);
    // Any scene other than the tile match gets a cafe track. The new clip starts at the faded-out
    // volume, and the loop below brings it up.
    const auto& tracks = buildIndex == BuildIndex(SceneId::TileMatch) ? audioClipsMahjong : audioClipsCafe;
    if (!tracks.empty()) {
        musicSource.clip = tracks[static_cast<size_t>(Random::Range(0, static_cast<int>(tracks.size())))];
        if (Audio::IsInitialised()) Audio::PlayMusic(musicSource.clip, musicSource.volume, true);
    }
    // volumeMusic is read again each round, so a setting changed during the fade moves its target.
    // At a setting of 0 the loop ends at once.
    while (musicSource.volume < volumeMusic) {
        co_await Wait::FixedStep();
        co_await Wait::FixedStep();
        SetMusicPlayerVolume(std::min(volumeMusic, musicSource.volume + Time::fixedDeltaTime));
    }
}

void AudioManager::Effect(const std::string& effect) {
    if (audioManager) audioManager->PlayEffect(effect);
}

// The first entry with the name wins, and an unknown name is ignored without a warning.
void AudioManager::PlayEffect(const std::string& effect) {
    for (const auto& sfx : effects) {
        if (sfx.effectName == effect) {
            if (Audio::IsInitialised()) Audio::PlayEffect(sfx.effectSound, fxSource.volume);
            return;
        }
    }
}

void AudioManager::PlayEffectDelayed(const std::string& effect, float delay) {
    // The name is captured by value, because the caller's string may be gone when the delay ends.
    Invoke([this, effect] { PlayEffect(effect); }, delay);
}

float AudioManager::GetFxVolumeNormalized() const { return volumeFXMax > 0 ? volumeFX / volumeFXMax : 0; }
float AudioManager::GetMusicVolumeNormalized() const { return volumeMusicMax > 0 ? volumeMusic / volumeMusicMax : 0; }

void AudioManager::AdjustFXVolume(float mod) {
    // `mod` is a share of the maximum, while the saved value is absolute: 0.5 of a maximum of 0.3
    // stores 0.15, which GetFxVolumeNormalized turns back into 0.5.
    volumeFX = volumeFXMax * mod;
    PrefStore::SetFloat(PrefKeys::volumeFX, volumeFX);
    fxSource.volume = volumeFX;
}

void AudioManager::AdjustMusicVolume(float mod) {
    volumeMusic = volumeMusicMax * mod;
    PrefStore::SetFloat(PrefKeys::volumeMusic, volumeMusic);
    SetMusicPlayerVolume(volumeMusic);
}

void AudioManager::Inspect(nlohmann::json& out) const {
    out["audioManager"] = audioManager ? nlohmann::json(audioManager->gameObject.Path()) : nlohmann::json(nullptr);
    out["audioClipMenu"] = audioClipMenu;
    out["audioClipsMahjong"] = audioClipsMahjong;
    out["audioClipsCafe"] = audioClipsCafe;
    out["musicSource"] = {{"clip", musicSource.clip}, {"volume", musicSource.volume}};
    out["fxSource"] = {{"clip", fxSource.clip}, {"volume", fxSource.volume}};
    out["volumeMusicMax"] = volumeMusicMax;
    out["volumeFXMax"] = volumeFXMax;
    out["volumeMusic"] = volumeMusic;
    out["volumeFX"] = volumeFX;
    out["isCafe"] = isCafe;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : effects) list.push_back({{"effectName", e.effectName}, {"effectSound", e.effectSound}});
    out["effects"] = std::move(list);
}
