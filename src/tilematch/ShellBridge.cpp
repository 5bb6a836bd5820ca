/*
 * Passes the level's requests on to the shell's sound, vibration, scene and analytics classes.
 * Sounds and vibrations are dropped when their manager is absent.
 */
#include "tilematch/ShellBridge.h"

#include <string>

#include "analytics/AnalyticsManager.h"
#include "engine/core/SceneManager.h"
#include "shell/AudioManager.h"
#include "shell/SceneLoader.h"
#include "shell/VibrationManager.h"

namespace ShellBridge {

void PlayEffect(std::string_view name) {
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect(std::string(name));
}

void Vibrate(int preset) {
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(preset);
}

void TransitionIn(int buildIndex) {
    if (SceneLoader::sceneLoader) {
        SceneLoader::sceneLoader->TransitionIn(buildIndex);
    } else {
        // A scene change must not be dropped like a sound, or the player would stay in the level.
        SceneManager::LoadScene(buildIndex);
    }
}

void SendLevelProgression(int gameTypeInt, bool isEnd, bool result, int mahjongStage) {
    AnalyticsManager::SendLevelProgression(gameTypeInt, isEnd, result, mahjongStage);
}

}  // namespace ShellBridge
