#pragma once
#include <string_view>

// The few services of the game shell the tile-match level uses: sound effects, haptic presets,
// the scene curtain and the level reports.
namespace ShellBridge {
void PlayEffect(std::string_view name);
void Vibrate(int preset);
// Scene change through the transition curtain (a direct load when there is no curtain).
void TransitionIn(int buildIndex);
void SendLevelProgression(int gameTypeInt, bool isEnd, bool result, int mahjongStage);
}  // namespace ShellBridge
