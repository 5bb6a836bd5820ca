#pragma once

// Build index 1: the start screen with its settings panel.
class StartSceneBuilder {
public:
    static void Build();
};
