/*
 * Forwards the cafe's requests to the shell's shared objects. Wallet, sound and vibration are
 * checked for null on each call, so a scene without them does nothing or reports 0 coins. The
 * analytics and experience calls go through static members and need no such check.
 */
#include "cafe/CafeServices.h"

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "shell/AudioManager.h"
#include "shell/PlayerLevel.h"
#include "shell/SceneLoader.h"
#include "shell/VibrationManager.h"
#include "shell/Wallet.h"

namespace CafeServices {

int WalletCoins() { return Wallet::Instance ? Wallet::Instance->coins : 0; }

void ChangeCoin(int added, bool sendChange) {
    if (Wallet::Instance) Wallet::Instance->ChangeCoin(added, sendChange);
}

Transform* WalletCounter(int currency) {
    if (!Wallet::Instance) return nullptr;
    Transform& t = Wallet::Instance->transform;
    // An index outside the wallet's children falls back to the wallet's own transform, so null
    // means only that there is no wallet.
    return currency >= 0 && currency < t.childCount() ? t.GetChild(currency) : &t;
}

void TransitionIn(int buildIndex) {
    // The loader is obtained through Ensure, and the transition is dropped if that gives null.
    if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(buildIndex);
}

void AddExp(int amount) { PlayerLevel::OnExpChanged.Invoke(amount); }

void PlayEffect(const std::string& name) {
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect(name);
}

void Vibrate(int preset) {
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(preset);
}

void SendLevelProgression(int gameType, bool isEnd, bool result, int stage) {
    AnalyticsManager::SendLevelProgression(gameType, isEnd, result, stage);
}

void SendDayResult(int coins, bool tripled) { AnalyticsManager::SendDayResult(coins, tripled); }

void SendTutorialCompleted() { AnalyticsManager::SendTutorProgress("FTUE", "completed"); }

}  // namespace CafeServices
