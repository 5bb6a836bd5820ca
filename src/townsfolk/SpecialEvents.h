#pragma once
#include <string>

// One day-bound visitor: at the end of day `dayInvoke` they come on screen and play scene `sceneId`
// of the script `textAsset` (also the speaker's name).
struct SpecialEvents {
    int dayInvoke = 0;
    std::string visitor;  // sprite name of the visitor's picture
    std::string textAsset;
    int sceneId = 0;
};
