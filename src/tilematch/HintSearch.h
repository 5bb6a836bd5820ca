#pragma once
#include <vector>

// The hint search over the field's children in child order (tray tiles first). A child that is
// not a tile has value -1 and is never free.
namespace HintSearch {

struct Child {
    bool open = false;
    int value = -1;
};

// One pass of the search with start offset `offset` (1 = the last child): the first free tile
// from child (count - offset) downwards names the searched face (left as it was when none is
// found), then up to three free tiles of that face are taken from the last child to the first.
inline std::vector<int> Pass(const std::vector<Child>& children, int offset, int& searched) {
    const int count = static_cast<int>(children.size());
    for (int k = count - offset; k >= 0; --k) {
        if (k < count && children[static_cast<size_t>(k)].open) {
            searched = children[static_cast<size_t>(k)].value;
            break;
        }
    }
    std::vector<int> found;
    for (int k = count - 1; k >= 0 && found.size() < 3; --k)
        if (children[static_cast<size_t>(k)].open && children[static_cast<size_t>(k)].value == searched)
            found.push_back(k);
    return found;
}

// Whether the search is over after the pass with `offset`: the next offset reaches the child
// count. Also stops on fields of fewer than two children, where the offset would never meet it.
inline bool GivesUpAfter(int offset, int childCount) { return offset + 1 >= childCount; }

// The whole search without its waits: the three children to pulse, or none.
inline std::vector<int> Find(const std::vector<Child>& children) {
    int searched = -1;
    std::vector<int> found;
    for (int offset = 1;; ++offset) {
        found = Pass(children, offset, searched);
        if (found.size() == 3) return found;
        if (GivesUpAfter(offset, static_cast<int>(children.size()))) return {};
    }
}

}  // namespace HintSearch
