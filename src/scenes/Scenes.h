#pragma once

// Registers every scene of the game with the SceneManager by build index; the capture scene only
// in capture mode.
void RegisterScenes();

// The capture scene's build index (registered only when the game runs with --capture).
inline constexpr int kCaptureScene = 95;

// The run-long managers every scene relies on (the scene loader, audio, haptics and the ads), created
// on the first scene built and kept afterwards. Every scene builder calls it first.
void EnsureRunManagers();
