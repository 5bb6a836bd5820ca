#pragma once

// Registers every scene of the game with the SceneManager by build index.
void RegisterScenes();

// The run-long managers every scene relies on (the scene loader, audio, haptics and the ads), created
// on the first scene built and kept afterwards. Every scene builder calls it first.
void EnsureRunManagers();
