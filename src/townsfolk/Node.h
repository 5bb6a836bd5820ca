#pragma once
#include <optional>
#include <string>
#include <vector>

#include "townsfolk/Answer.h"

// One speech bubble of a scene, with its optional answers and side effects.
struct Node {
    // Absent (not just empty) text is a script fault; empty text closes the bubble.
    std::optional<std::string> text;
    int tonode = 0;
    bool endintro = false;
    bool autoquest = false;
    std::string switchpos;
    std::string special;
    std::vector<Answer> answers;
};
