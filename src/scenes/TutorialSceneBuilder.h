#pragma once

// Build index 4: the first-time tutorial, a cafe half and a tile-match half led by the cafe's former
// owner, who hands the keys over one phrase at a time.
class TutorialSceneBuilder {
public:
    static void Build();
};
