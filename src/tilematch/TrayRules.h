#pragma once
#include <vector>

// The tray's placement rules over the face value of each slot (0 = empty). Occupied slots form a
// block from slot 0.
namespace TrayRules {

// Slot a tile of face `value` goes to: right after the rightmost equal face, else the first empty
// slot. `shifts` is set when the tiles from that slot on must first move one slot to the right.
inline int TargetSlot(const std::vector<int>& values, int emptySpaces, int value, bool& shifts) {
    for (int k = static_cast<int>(values.size()) - 1; k >= 0; --k) {
        if (values[static_cast<size_t>(k)] == value) {
            shifts = true;
            return k + 1;
        }
    }
    shifts = false;
    return static_cast<int>(values.size()) - emptySpaces;
}

// First slot i with equal non-empty faces in i, i + 1 and i + 2, or -1.
inline int FindTriple(const std::vector<int>& values) {
    for (size_t i = 0; i + 2 < values.size(); ++i) {
        const int v = values[i];
        if (v != 0 && values[i + 1] == v && values[i + 2] == v) return static_cast<int>(i);
    }
    return -1;
}

// Puts `value` into the tray as AddToRow does and clears the first triple, as the check does
// after the settle time. Returns false when the tray was full. For bots and the layout checker.
inline bool AddAndClear(std::vector<int>& values, int& emptySpaces, int value) {
    if (emptySpaces == 0) return false;
    bool shifts = false;
    const int target = TargetSlot(values, emptySpaces, value, shifts);
    if (shifts)
        for (int s = static_cast<int>(values.size()) - 2; s >= target; --s)
            values[static_cast<size_t>(s) + 1] = values[static_cast<size_t>(s)];
    values[static_cast<size_t>(target)] = value;
    --emptySpaces;
    const int i = FindTriple(values);
    if (i >= 0) {
        for (size_t s = static_cast<size_t>(i); s + 3 < values.size(); ++s) values[s] = values[s + 3];
        for (size_t s = values.size() - 3; s < values.size(); ++s) values[s] = 0;
        emptySpaces += 3;
    }
    return true;
}

}  // namespace TrayRules
