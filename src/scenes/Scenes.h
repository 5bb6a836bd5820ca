#pragma once

// Registers every scene of the game with the SceneManager by build index.
void RegisterScenes();
