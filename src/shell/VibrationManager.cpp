/*
 * Keeps one haptics switch across scenes: Ensure finds or creates the manager, Awake settles which
 * instance survives, and Vibrate plays nothing unless the state is 1.
 */
#include "shell/VibrationManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/Haptics.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PrefStore.h"
#include "shell/PrefKeys.h"

VibrationManager* VibrationManager::Ensure() {
    // A manager already being destroyed counts as absent, so a fresh one is made.
    if (vibrationManager && !vibrationManager->IsDestroying()) return vibrationManager.get();
    return GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
}

void VibrationManager::Awake() {
    if (vibrationManager && vibrationManager.get() != this) {
        // A duplicate takes its entire root object with it and returns before touching the saved
        // state.
        GameObject::Destroy(&transform.root()->gameObject);
        return;
    }
    vibrationManager = this;
    SceneManager::DontDestroyOnLoad(&transform.root()->gameObject);
    SetVibState(PrefStore::GetInt(PrefKeys::VibState, 1));
}

void VibrationManager::Vibrate(int type) {
    if (vibState == 1) Haptics::Play(type);
}

void VibrationManager::SetVibState(int state) {
    PrefStore::SetInt(PrefKeys::VibState, state);
    vibState = state;
}

void VibrationManager::Inspect(nlohmann::json& out) const { out["vibState"] = vibState; }
