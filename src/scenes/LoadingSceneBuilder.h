#pragma once

// Build index 0: the loading screen, and the run-long managers it brings up.
class LoadingSceneBuilder {
public:
    static void Build();
};
