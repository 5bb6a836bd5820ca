#pragma once

// Build index 3: the cafe, with its street, client spot, counter and stations, and the day's screens.
class CafeSceneBuilder {
public:
    static void Build();
};
