#pragma once
#include <functional>
#include <string>
#include <vector>

// One phrase of the first-run tutorial's script and the scene-bound actions run when the player
// moves on from it. Kept beside its presenter so the tutorial can fill it.
struct TutorActions {
    std::string phrase;
    std::vector<std::function<void()>> tutorFunctions;
};
