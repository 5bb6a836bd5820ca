#pragma once

// Stand-ins for the tile-match (2), cafe (3) and tutorial (4) scenes until their builders land:
// each says which scene it is and leads back to the start screen.
class PlaceholderScenes {
public:
    static void BuildTileMatch();
    static void BuildCafe();
    static void BuildTutorial();
};
