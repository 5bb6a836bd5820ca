#pragma once

// Registers every scene of the game with the SceneManager under its SceneId's build index; the
// capture scene only in capture mode.
void RegisterScenes();

// The run-long managers every scene relies on (the scene loader, audio, haptics and the ads), created
// on the first scene built and kept afterwards. Every scene builder calls it first.
void EnsureRunManagers();
