#pragma once

// Stand-in for the tutorial scene (4) until the guided first day is built: a card that lets a new
// player start the first ordinary cafe day, or go back to the start screen.
class PlaceholderScenes {
public:
    static void BuildTutorial();
};
