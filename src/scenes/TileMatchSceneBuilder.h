#pragma once

// Build index 2: the tile-match level.
class TileMatchSceneBuilder {
public:
    static void Build();
};
