#pragma once

// The game's scenes by build index: the scene table registers each under its index, the automation's
// `scene` field and the --scene option name them by number. Capture is registered in capture mode only.
enum class SceneId { Loading = 0, Start = 1, TileMatch = 2, Cafe = 3, Tutorial = 4, Demo = 90, Capture = 95 };

// The build index the engine's SceneManager knows the scene by.
constexpr int BuildIndex(SceneId scene) { return static_cast<int>(scene); }
