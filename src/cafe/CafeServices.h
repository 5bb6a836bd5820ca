#pragma once
#include <string>

class Transform;

// The cafe's calls into the game shell (wallet, scene curtain, level, sound, haptics, analytics),
// kept in one place so the cafe reads the same whichever shell pieces a build carries.
namespace CafeServices {

int WalletCoins();
void ChangeCoin(int added, bool sendChange);
// The counter of that currency on the wallet, or null when the scene has no wallet.
Transform* WalletCounter(int currency);
void TransitionIn(int buildIndex);
void AddExp(int amount);
void PlayEffect(const std::string& name);
void Vibrate(int preset);
void SendLevelProgression(int gameType, bool isEnd, bool result, int stage);
void SendDayResult(int coins, bool tripled);
void SendTutorialCompleted();

}  // namespace CafeServices
