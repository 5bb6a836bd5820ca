#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

// Music and sound effects for the whole run: the menu track at start-up, a fade to a random
// tile-match or cafe track at every change to a play scene, effects by name.
class AudioManager : public Component {
    TC_COMPONENT(AudioManager)
public:
    struct SFX {
        std::string effectName;
        std::string effectSound;  // the engine's effect definition
    };
    // A player channel: what it plays and at which volume (absolute, 0..max).
    struct SoundSource {
        std::string clip;
        float volume = 0.3f;
    };

    static inline Ref<AudioManager> audioManager;

    std::string audioClipMenu = "MenuTheme";
    std::vector<std::string> audioClipsMahjong;
    std::vector<std::string> audioClipsCafe;
    SoundSource musicSource;
    SoundSource fxSource;
    float volumeMusicMax = 0.3f;
    float volumeFXMax = 0.3f;
    float volumeMusic = 0.3f;
    float volumeFX = 0.3f;
    bool isCafe = false;
    std::vector<SFX> effects;

    void PlayEffect(const std::string& effect);
    // PlayEffect on the run's manager, when there is one.
    static void Effect(const std::string& effect);
    void PlayEffectDelayed(const std::string& effect, float delay);
    float GetFxVolumeNormalized() const;
    float GetMusicVolumeNormalized() const;
    void AdjustFXVolume(float mod);
    void AdjustMusicVolume(float mod);

    // The catalogue of every effect the game plays, mapped to the engine's sounds.
    static std::vector<SFX> DefaultEffects();
    // Creates the run's manager, or returns the live one.
    static AudioManager* Ensure();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    void ActiveSceneChanged(int buildIndex);
    Routine MusicSwap(int buildIndex);
    void SetMusicPlayerVolume(float volume);
    // A saved volume, within 0..most.
    static float SavedVolume(const char* key, float most);
    bool registered_ = false;
    static inline const ResetOnEngineReset resets_{audioManager};
};
