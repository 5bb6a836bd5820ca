#pragma once
#include <vector>

#include "townsfolk/Node.h"

// One conversation of a script; nodes are addressed by their index.
struct DialogScene {
    bool task = false;
    std::vector<Node> nodes;
};
