#pragma once
#include <string>

// One answer button of a node.
struct Answer {
    int tonode = 0;
    bool taskaccept = false;
    bool ad = false;
    std::string anstext;
    // Read and kept; the player does not act on them.
    std::string end;
    int Scene_id = 0;
};
